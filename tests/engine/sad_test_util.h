// Shared code of the neural-detector tests: reference files, recordings,
// temporary model folders.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <fst/fstlib.h>

#include "engine/sad_engine.h"

namespace sad_test {

namespace fs = std::filesystem;

inline std::string kaldi_ref(const std::string& rel) {
    return std::string(ZORVEL_FIXTURES_DIR) + "/kaldi-ref/" + rel;
}
inline std::string model_dir(const std::string& name) { return kaldi_ref("models/" + name); }
inline std::string demo_dir(const std::string& rel) {
    return std::string(ZORVEL_SOURCE_DIR) + "/demo/" + rel;
}

// The samples of a 16-bit mono WAV file (its "data" chunk). Fails the test
// when the file is missing or not such a file.
inline std::vector<std::int16_t> read_wav(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::int16_t> samples;
    EXPECT_TRUE(in.is_open()) << "missing " << path;
    if (!in.is_open())
        return samples;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t pos = 12;
    while (pos + 8 <= bytes.size()) {
        std::uint32_t size = 0;
        for (int i = 0; i < 4; ++i)
            size |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[pos + 4 + i])) << (8 * i);
        if (bytes.compare(pos, 4, "data") == 0) {
            const std::size_t n = std::min<std::size_t>(size, bytes.size() - pos - 8) / 2;
            samples.resize(n);
            for (std::size_t i = 0; i < n; ++i) {
                const unsigned char lo = bytes[pos + 8 + 2 * i], hi = bytes[pos + 9 + 2 * i];
                samples[i] = static_cast<std::int16_t>(lo | (hi << 8));
            }
            return samples;
        }
        pos += 8 + size + (size & 1);
    }
    ADD_FAILURE() << "no data chunk in " << path;
    return samples;
}

// All integers of a file (a label line).
inline std::vector<int> read_ints(const std::string& path) {
    std::ifstream in(path);
    EXPECT_TRUE(in.is_open()) << "missing " << path;
    std::vector<int> v;
    int x;
    while (in >> x)
        v.push_back(x);
    return v;
}

// The value after `key` in a "key value" file.
inline std::string read_value(const std::string& path, const std::string& key) {
    std::ifstream in(path);
    EXPECT_TRUE(in.is_open()) << "missing " << path;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream f(line);
        std::string k, v;
        if (f >> k && k == key && std::getline(f, v))
            return v.substr(v.find_first_not_of(' '));
    }
    ADD_FAILURE() << "no " << key << " in " << path;
    return "";
}

// One line of a stream progress file.
struct ProgressLine {
    u64 samples_in = 0;
    int frames_decoded = 0;
    std::vector<int> labels;  // empty when the decoded count did not grow
};

inline std::vector<ProgressLine> read_progress(const std::string& path) {
    std::ifstream in(path);
    EXPECT_TRUE(in.is_open()) << "missing " << path;
    std::vector<ProgressLine> lines;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream f(line);
        ProgressLine p;
        std::string key;
        while (f >> key) {
            if (key == "samples_in")
                f >> p.samples_in;
            else if (key == "frames_decoded")
                f >> p.frames_decoded;
            else if (key == "labels") {
                int x;
                while (f >> x)
                    p.labels.push_back(x);
            } else {
                std::string skip;
                f >> skip;
            }
        }
        lines.push_back(p);
    }
    return lines;
}

// A fresh empty folder under the build tree, removed on destruction. The
// process id keeps tests that run at the same time apart.
class TempDir {
public:
    explicit TempDir(const std::string& name) {
        path_ = fs::path(ZORVEL_BINARY_DIR) / "tests-tmp" /
                (name + "-" + std::to_string(static_cast<long>(::getpid())));
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string str() const { return path_.string(); }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

inline void write_text(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

inline void copy_model(const std::string& from, const TempDir& to) {
    for (const char* f : {"HCLG.fst", "final.raw", "mfcc.conf", "post_output.vec"})
        fs::copy_file(fs::path(from) / f, to.file(f), fs::copy_options::overwrite_existing);
}

// A graph of one final state with a free self-loop on each label.
inline void write_free_graph(const std::string& path, std::initializer_list<int> labels) {
    fst::StdVectorFst graph;
    graph.AddState();
    graph.SetStart(0);
    for (int label : labels)
        graph.AddArc(0, fst::StdArc(label, label, 0.0f, 0));
    graph.SetFinal(0, 0.0f);
    ASSERT_TRUE(graph.Write(path));
}

// A model that labels every frame on its own: the graph is one final state
// with free self-loops on both labels, and the network (default 13 MFCCs,
// no context) prefers speech by C0 - threshold. With dither 0 an all-zero
// frame has C0 = log(float epsilon), about -15.9, and any frame holding a
// nonzero sample has a far larger one, so threshold 0 makes exactly the
// frames that touch a nonzero sample speech.
inline void write_frame_model(const TempDir& dir, double threshold = 0.0) {
    std::ostringstream nnet;
    nnet << "<Nnet3> \n"
            "input-node name=input dim=13\n"
            "component-node name=energy component=energy input=input\n"
            "component-node name=output.log-softmax component=output.log-softmax input=energy\n"
            "output-node name=output input=output.log-softmax objective=linear\n\n"
            "<NumComponents> 2 \n"
            "<ComponentName> energy <FixedAffineComponent> <LinearParams>  [\n ";
    for (int i = 0; i < 13; ++i)
        nnet << " 0";
    nnet << "\n  1";
    for (int i = 1; i < 13; ++i)
        nnet << " 0";
    nnet << " ]\n<BiasParams>  [ 0 " << -threshold << " ]\n</FixedAffineComponent> \n"
            "<ComponentName> output.log-softmax <LogSoftmaxComponent> <Dim> 2 <ValueAvg>  [ ]\n"
            "<DerivAvg>  [ ]\n<Count> 0 <OderivRms>  [ ]\n"
            "<OderivCount> 0 <NumDimsSelfRepaired> 0 <NumDimsProcessed> 0 </LogSoftmaxComponent> \n"
            "</Nnet3> \n";
    write_text(dir.file("final.raw"), nnet.str());
    write_text(dir.file("mfcc.conf"), "--sample-frequency=8000\n--dither=0\n");
    write_text(dir.file("post_output.vec"), " [ 1 1 ]\n");
    write_free_graph(dir.file("HCLG.fst"), {1, 2});
}

}  // namespace sad_test
