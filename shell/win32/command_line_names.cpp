// SPDX-License-Identifier: MIT
#include "shell/win32/command_line_names.h"

#include <windows.h>

#include <shellapi.h>

#include "platform/win32/wide_text.h"

namespace {

// Owns the array CommandLineToArgvW returns.
class Arguments {
public:
    Arguments() : values_(CommandLineToArgvW(GetCommandLineW(), &count_)) {}
    ~Arguments() {
        if (values_) LocalFree(values_);
    }
    Arguments(const Arguments&) = delete;
    Arguments& operator=(const Arguments&) = delete;

    int count() const { return values_ ? count_ : 0; }
    const wchar_t* at(int index) const { return values_[index]; }

private:
    int count_ = 0;
    wchar_t** values_;
};

}  // namespace

std::vector<std::string> CommandLineNames() {
    Arguments arguments;
    std::vector<std::string> names;
    // The first is the program's own name.
    for (int i = 1; i < arguments.count(); ++i) {
        if (arguments.at(i)[0] != 0) names.push_back(platform::toUtf8(platform::fullPathOf(arguments.at(i))));
    }
    return names;
}
