// vantorel-replay: the real game on the headless backend, driven by a script on a virtual clock.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>

#include "tools/replay/Options.h"
#include "tools/replay/Runner.h"
#include "tools/replay/Script.h"

namespace {

constexpr int kUsageError = 2;  // a bad option or script: nothing is run

int refuse(const std::string& problem)
{
    std::fprintf(stderr, "%s\n", problem.c_str());
    return kUsageError;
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

    std::unique_ptr<std::FILE, int (*)(std::FILE*)> stateFile(nullptr, std::fclose);
    std::FILE* out = stdout;
    if (options.stateFile != "-") {
        stateFile.reset(std::fopen(options.stateFile.c_str(), "w"));
        if (!stateFile) return refuse(options.stateFile + ":0: the state file cannot be written");
        out = stateFile.get();
    }
    replay::Runner runner(options, std::get<replay::Script>(std::move(script)), out);
    return runner.run();
}
