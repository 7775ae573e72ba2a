// An in-memory working directory for tests, with failures that can be injected per operation.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "failure/run_error.h"
#include "platform/file_system.h"

namespace qeltra::testing {

class MemoryFileSystem final : public FileSystem {
  public:
    // Contents by name; tests read and set them directly.
    std::map<std::string, std::string> files;
    // When set, the next operation on `fail_name` throws RunError(fail_code).
    std::string fail_name;
    std::int16_t fail_code = 0;

    bool exists(const std::string& name) override {
        check(name);
        return files.count(name) != 0;
    }

    std::unique_ptr<OutputFile> create(const std::string& name) override {
        check(name);
        files[name].clear();
        return std::make_unique<MemoryOutput>(*this, name);
    }

    std::unique_ptr<OutputFile> append(const std::string& name) override {
        check(name);
        files[name];
        return std::make_unique<MemoryOutput>(*this, name);
    }

    std::unique_ptr<InputFile> open_read(const std::string& name) override {
        check(name);
        const auto found = files.find(name);
        if (found == files.end()) {
            throw RunError(53);
        }
        return std::make_unique<MemoryInput>(found->second);
    }

    void remove(const std::string& name) override {
        check(name);
        if (files.erase(name) == 0) {
            throw RunError(53);
        }
    }

    void rename(const std::string& from, const std::string& to) override {
        check(from);
        files[to] = files.at(from);
        files.erase(from);
    }

  private:
    void check(const std::string& name) const {
        if (!fail_name.empty() && name == fail_name) {
            throw RunError(fail_code);
        }
    }

    class MemoryOutput final : public OutputFile {
      public:
        MemoryOutput(MemoryFileSystem& owner, std::string name)
            : owner_(owner), name_(std::move(name)) {}
        void write(std::string_view bytes) override {
            owner_.check(name_);
            owner_.files[name_].append(bytes);
        }
        void close() override {}

      private:
        MemoryFileSystem& owner_;
        std::string name_;
    };

    // Splits lines as the real file system does: CR LF, LF or CR ends a line.
    class MemoryInput final : public InputFile {
      public:
        explicit MemoryInput(std::string content) : content_(std::move(content)) {}
        bool read_line(std::string& line) override {
            if (at_ >= content_.size()) {
                return false;
            }
            const auto end = content_.find_first_of("\r\n", at_);
            const auto stop = end == std::string::npos ? content_.size() : end;
            line = content_.substr(at_, stop - at_);
            at_ = stop;
            if (at_ < content_.size()) {
                at_ += content_.compare(at_, 2, "\r\n") == 0 ? 2 : 1;
            }
            return true;
        }

      private:
        std::string content_;
        std::size_t at_ = 0;
    };
};

}  // namespace qeltra::testing
