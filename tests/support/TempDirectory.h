// A fresh directory under /tmp (mode 0700, never one an earlier run left), removed with its contents.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace testdir {

class TempDirectory {
public:
    TempDirectory()
    {
        std::string pattern = "/tmp/vantorel-test-XXXXXX";
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempDirectory()
    {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    const std::string& path() const { return path_; }  // "" when it could not be made
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

}  // namespace testdir
