// vantorel-replay: the real game on the headless backend, driven by a script on a virtual clock.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>

#include "tools/replay/Options.h"
#include "tools/replay/Runner.h"
#include "tools/replay/Script.h"

namespace {

constexpr int kUsageError = 2;  // a bad option or script: nothing is run
constexpr int kOutputLost = 1;  // the run happened, but some of what it wrote did not reach its file

int refuse(const std::string& problem)
{
    std::fprintf(stderr, "%s\n", problem.c_str());
    return kUsageError;
}

// Whether the state lines would go into the script's own file: the same device and inode, reached
// through links, another spelling, or the file standard input or output is. Only a regular file
// can be harmed; a terminal both reads the script and shows the state lines.
bool intoTheScript(const std::string& stateFile, const std::string& script)
{
    namespace fs = std::filesystem;
    const fs::path into = stateFile == "-" ? "/dev/stdout" : stateFile;
    const fs::path from = script == "-" ? "/dev/stdin" : script;
    std::error_code error;
    return fs::is_regular_file(from, error) && fs::equivalent(into, from, error) && !error;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    auto parsed = replay::parseOptions(arguments);
    if (auto* problem = std::get_if<std::string>(&parsed)) return refuse(*problem);
    const replay::Options options = std::get<replay::Options>(parsed);
    if (options.help) {
        std::fputs(replay::kUsage, stdout);
        return 0;
    }

    std::variant<replay::Script, std::string> script;
    if (options.script == "-") {
        script = replay::parseScript(std::cin, "<stdin>");
    } else {
        std::ifstream file(options.script);
        if (!file) return refuse(options.script + ":0: the script cannot be opened");
        script = replay::parseScript(file, options.script);
    }
    if (auto* problem = std::get_if<std::string>(&script)) return refuse(*problem);

    // Opening the state file empties it, and state lines on standard output would be added to the
    // script: neither may be the script, under whatever name.
    if (intoTheScript(options.stateFile, options.script)) {
        if (options.stateFile == "-") return refuse("<stdout>:0: standard output is the script itself");
        return refuse("command line:" + std::to_string(options.stateArgument) + ": --state names the script itself");
    }

    std::unique_ptr<std::FILE, int (*)(std::FILE*)> stateFile(nullptr, std::fclose);
    std::FILE* out = stdout;
    if (options.stateFile != "-") {
        stateFile.reset(std::fopen(options.stateFile.c_str(), "w"));
        if (!stateFile) return refuse(options.stateFile + ":0: the state file cannot be written");
        out = stateFile.get();
    }
    replay::Runner runner(options, std::get<replay::Script>(std::move(script)), out);
    const int status = runner.run();

    // Whether every state line reached its file is known only once it is flushed and closed.
    bool written = std::fflush(out) == 0 && std::ferror(out) == 0;
    if (stateFile) written = std::fclose(stateFile.release()) == 0 && written;
    if (!written) {
        const std::string name = options.stateFile == "-" ? "<stdout>" : options.stateFile;
        std::fprintf(stderr, "vantorel-replay: %s: the state lines could not be written\n", name.c_str());
        return kOutputLost;
    }
    return status;
}
