// zorvel-bench: measures the speed of each processing stage.
//   zorvel-bench list           the subcommands
//   zorvel-bench <name> [args]  run one of them
#include "bench_registry.h"

#include <algorithm>
#include <cstdio>

std::vector<BenchCommand>& bench_commands() {
    // Created on the first call, so registrars in other files can add to it during static
    // initialisation, whatever order they run in.
    static std::vector<BenchCommand> commands;
    return commands;
}

static void print_usage() {
    std::printf("usage: zorvel-bench <subcommand> [args]\n\nsubcommands:\n");
    // A copy, so sorting leaves the registry in registration order.
    auto commands = bench_commands();
    std::sort(commands.begin(), commands.end(),
              [](const BenchCommand& a, const BenchCommand& b) { return a.name < b.name; });
    for (const auto& c : commands)
        std::printf("  %-22s %s\n", c.name.c_str(), c.help.c_str());
}

int main(int argc, char** argv) {
    if (argc < 2 || std::string(argv[1]) == "list" || std::string(argv[1]) == "--help") {
        print_usage();
        // A bare call counts as misuse and exits with 1; asking for the list exits with 0.
        return argc < 2 ? 1 : 0;
    }
    const std::string name = argv[1];
    for (const auto& c : bench_commands()) {
        // If a name is registered twice, the first entry found runs.
        if (c.name == name)
            return c.run(std::vector<std::string>(argv + 2, argv + argc));
    }
    std::fprintf(stderr, "unknown subcommand: %s\n", name.c_str());
    print_usage();
    return 1;
}
