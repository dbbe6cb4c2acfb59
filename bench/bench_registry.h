// Subcommands of the benchmark program. Each bench_*.cpp file registers its
// own with a static BenchRegistrar, so adding a stage touches no other file.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

struct BenchCommand {
    std::string name;
    std::string help;
    // Gets the arguments after the subcommand's name; returns the exit code.
    std::function<int(const std::vector<std::string>&)> run;
};

std::vector<BenchCommand>& bench_commands();

struct BenchRegistrar {
    BenchRegistrar(std::string name, std::string help,
                   std::function<int(const std::vector<std::string>&)> run) {
        bench_commands().push_back({std::move(name), std::move(help), std::move(run)});
    }
};

// Wall-clock seconds since construction.
class BenchTimer {
public:
    BenchTimer() : start_(std::chrono::steady_clock::now()) {}
    double seconds() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }
private:
    std::chrono::steady_clock::time_point start_;
};
