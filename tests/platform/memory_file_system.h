// SPDX-License-Identifier: GPL-3.0-or-later
// An in-memory working directory for tests, with failures that can be injected per operation.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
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
    rename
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

    std::unique_ptr<OutputFile> create(const std::string& name) override {
        check(FileOp::create, name);
        files[name].clear();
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
};

}  // namespace qeltra::test
