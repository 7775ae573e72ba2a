// SPDX-License-Identifier: GPL-3.0-or-later
// An in-memory working directory for tests, with failures that can be injected per operation.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "base/run_error.h"
#include "platform/file_system.h"

namespace qeltra::test {

enum class FileOp {
    create,
    create_temporary,
    append,
    open_read,
    read_line,
    write,
    close,
    remove,
    rename,
    identity
};

class MemoryFileSystem final : public FileSystem {
  public:
    // Contents by name; tests read and set them directly.
    std::map<std::string, std::string> files;

    // Makes every later `op` on `name` fail with `code`, as a full disk or a bad sector does.
    void inject_fault(FileOp op, const std::string& name, std::int16_t code) {
        faults_[{op, name}] = code;
    }
    void clear_faults() { faults_.clear(); }

    // Counts as a write of the file, for its identity: a test that sets the content of a file
    // directly and means it as written again says so.
    void touch(const std::string& name) { ++written_[name]; }

    // A file's identity: its number (given when a name is first seen), its size, and how many
    // times it was written (created, written to, renamed onto, touched).
    std::optional<FileIdentity> identity_of_path(const std::string& path) override {
        check(FileOp::identity, path);
        const auto found = files.find(path);
        if (found == files.end()) {
            return std::nullopt;
        }
        const auto [entry, added] = numbers_.try_emplace(path, next_number_);
        next_number_ += added ? 1 : 0;
        const std::uint64_t number = entry->second;
        return FileIdentity{1, number, found->second.size(), written_[path]};
    }

    std::unique_ptr<OutputFile> create(const std::string& name) override {
        check(FileOp::create, name);
        files[name].clear();
        touch(name);
        return std::make_unique<MemoryOutput>(*this, name);
    }

    // A fault injected for `rename` on the previous name fails the renaming of a full file.
    std::unique_ptr<OutputFile> append(const std::string& name, const std::string& previous,
                                       std::uint64_t bound) override {
        check(FileOp::append, name);
        std::string& content = files[name];
        if (content.size() >= bound) {
            check(FileOp::rename, previous);
            files[previous] = std::exchange(content, std::string());
        }
        return std::make_unique<MemoryOutput>(*this, name);
    }

    // Faults on the temporary file are injected by the prefix: `op` on "7.ASK" + TEMPORARY.
    static constexpr std::string_view TEMPORARY = ".tmp";

    TemporaryFile create_temporary(const std::string& prefix) override {
        std::string name = prefix + std::string(TEMPORARY);
        check(FileOp::create_temporary, name);
        files[name].clear();
        return {name, std::make_unique<MemoryOutput>(*this, name)};
    }

    std::unique_ptr<InputFile> open_read(const std::string& name,
                                         SpecialFile /*special*/) override {
        check(FileOp::open_read, name);
        const auto found = files.find(name);
        if (found == files.end()) {
            return nullptr;
        }
        return std::make_unique<MemoryInput>(*this, name, found->second);
    }

    void remove(const std::string& name) override {
        check(FileOp::remove, name);
        files.erase(name);
    }

    void rename(const std::string& from, const std::string& to) override {
        check(FileOp::rename, to);
        files[to] = files.at(from);
        files.erase(from);
        // The file that takes the name is another: a number of its own.
        numbers_.erase(to);
        touch(to);
    }

  private:
    void check(FileOp op, const std::string& name) {
        const auto fault = faults_.find({op, name});
        if (fault != faults_.end()) {
            throw RunError(fault->second);
        }
    }

    class MemoryOutput final : public OutputFile {
      public:
        MemoryOutput(MemoryFileSystem& owner, std::string name)
            : owner_(owner), name_(std::move(name)) {}
        void write(std::string_view bytes) override {
            owner_.check(FileOp::write, name_);
            owner_.files[name_].append(bytes);
            owner_.touch(name_);
        }
        void close() override {
            if (!closed_) {
                closed_ = true;
                owner_.check(FileOp::close, name_);
            }
        }

      private:
        MemoryFileSystem& owner_;
        std::string name_;
        bool closed_ = false;
    };

    // Splits lines as the real file system does: CR LF, LF or CR ends a line.
    class MemoryInput final : public InputFile {
      public:
        MemoryInput(MemoryFileSystem& owner, std::string name, std::string content)
            : owner_(owner), name_(std::move(name)), content_(std::move(content)) {}
        // Small pieces, so that line ends split across reads are exercised.
        static constexpr std::size_t PIECE = 5;
        std::string_view read_bytes() override {
            owner_.check(FileOp::read_line, name_);
            const std::string_view rest = std::string_view(content_).substr(at_);
            const std::string_view piece = rest.substr(0, PIECE);
            at_ += piece.size();
            return piece;
        }

        std::uint64_t size() override { return content_.size(); }

        std::size_t read_at(std::uint64_t offset, char* into, std::size_t size) override {
            owner_.check(FileOp::read_line, name_);
            if (offset >= content_.size()) {
                return 0;
            }
            return content_.copy(into, size, static_cast<std::size_t>(offset));
        }

        bool read_line(std::string& line) override {
            owner_.check(FileOp::read_line, name_);
            line.clear();
            if (at_ >= content_.size()) {
                return false;
            }
            const auto end = content_.find_first_of("\r\n", at_);
            const auto stop = end == std::string::npos ? content_.size() : end;
            line = content_.substr(at_, stop - at_);
            at_ = stop;
            if (at_ < content_.size()) {
                at_ += content_.compare(at_, 2, "\r\n") == 0 ? 2U : 1U;
            }
            return true;
        }

      private:
        MemoryFileSystem& owner_;
        std::string name_;
        std::string content_;
        std::size_t at_ = 0;
    };

    std::map<std::pair<FileOp, std::string>, std::int16_t> faults_;
    std::map<std::string, std::uint64_t> numbers_;
    std::uint64_t next_number_ = 1;
    std::map<std::string, std::int64_t> written_;
};

}  // namespace qeltra::test
