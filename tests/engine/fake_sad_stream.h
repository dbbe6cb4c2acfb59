// A scripted stand-in for the neural model and its streams, put into the
// frame VAD handle's stream table, so that the network's part of the
// segmenter runs deterministically without a model.
#pragma once

#include "engine/vad_stream_ops.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace vad_test {

constexpr u64 kNever = std::numeric_limits<u64>::max();

// What one stream says. Positions count from the stream's first sample;
// "fed" is the number of samples the stream has been given.
struct StreamPlan {
    u64 speech_from = kNever;  // label 1 once fed reaches this ...
    u64 speech_to = kNever;    // ... until fed reaches this
    std::function<u64(u64 fed)> since_change = [](u64 fed) { return fed; };
    std::function<u64(u64 fed)> undecoded = [](u64) { return u64{0}; };
    bool found = false;      // what finishing reports
    u64 start = 0;
    u64 end_before_fed = 0;  // the reported end lies this far before fed
};

// A stream that hears speech once it has been fed since_start samples and
// from then on dates the label's change at since_start; finishing finds speech
// from since_start to end_before_fed before the end of its input.
inline StreamPlan hears_speech_since(u64 since_start, u64 end_before_fed = 0, bool found = true) {
    StreamPlan p;
    p.speech_from = since_start;
    p.since_change = [since_start](u64 fed) { return fed - since_start; };
    p.found = found;
    p.start = since_start;
    p.end_before_fed = end_before_fed;
    return p;
}

// A stream that never hears speech while fed; finishing finds speech from
// start to end_before_fed before the end of its input, or none.
inline StreamPlan hears_nothing(bool found, u64 start = 0, u64 end_before_fed = 0) {
    StreamPlan p;
    p.found = found;
    p.start = start;
    p.end_before_fed = end_before_fed;
    return p;
}

struct FakeStream {
    StreamPlan plan;
    u64 fed = 0;
    std::vector<std::int16_t> samples;
    std::vector<u64> feed_counts;
};

// The script the fake calls follow and what they saw.
struct FakeNetwork {
    bool have_model = true;
    bool refuse_create = false;
    std::vector<StreamPlan> plans;  // one per stream in creation order; the last repeats
    int created = 0;
    int finished = 0;
    int freed = 0;   // destroyed without finishing
    FakeStream* live = nullptr;
    std::vector<FakeStream> history;  // every stream that ended, in order
};

inline FakeNetwork*& fake_network() {
    static FakeNetwork* network = nullptr;
    return network;
}

inline FakeStream* as_fake(const SadStream* s) {
    return reinterpret_cast<FakeStream*>(const_cast<SadStream*>(s));
}

inline std::shared_ptr<SadModel> fake_acquire() {
    static char model_byte;
    if (!fake_network()->have_model)
        return nullptr;
    return std::shared_ptr<SadModel>(reinterpret_cast<SadModel*>(&model_byte), [](SadModel*) {});
}

inline SadStream* fake_create(SadModel* model) {
    FakeNetwork* net = fake_network();
    if (!model || net->refuse_create)
        return nullptr;
    auto* s = new FakeStream;
    const std::size_t index = static_cast<std::size_t>(net->created);
    if (!net->plans.empty())
        s->plan = net->plans[std::min(index, net->plans.size() - 1)];
    net->created += 1;
    net->live = s;
    return reinterpret_cast<SadStream*>(s);
}

inline int fake_feed(SadStream* stream, const std::int16_t* samples, u64 count, unsigned, bool) {
    FakeStream* s = as_fake(stream);
    s->samples.insert(s->samples.end(), samples, samples + count);
    s->feed_counts.push_back(count);
    s->fed += count;
    return s->fed >= s->plan.speech_from && s->fed < s->plan.speech_to ? 1 : 0;
}

inline u64 fake_since_change(const SadStream* stream) {
    const FakeStream* s = as_fake(stream);
    return s->plan.since_change(s->fed);
}

inline u64 fake_undecoded(const SadStream* stream) {
    const FakeStream* s = as_fake(stream);
    return s->plan.undecoded(s->fed);
}

inline void retire(FakeStream* s) {
    FakeNetwork* net = fake_network();
    net->history.push_back(std::move(*s));
    if (net->live == s)
        net->live = nullptr;
    delete s;
}

inline int fake_finish(SadStream* stream, u64* fed_out, u64* start_out, u64* end_out) {
    FakeStream* s = as_fake(stream);
    const StreamPlan& p = s->plan;
    if (fed_out)
        *fed_out = s->fed;
    if (p.found && start_out)
        *start_out = p.start;
    if (p.found && end_out)
        *end_out = s->fed - p.end_before_fed;
    const int found = p.found ? 1 : 0;
    fake_network()->finished += 1;
    retire(s);
    return found;
}

inline void fake_free(SadStream* stream) {
    if (!stream)
        return;
    fake_network()->freed += 1;
    retire(as_fake(stream));
}

// Puts the fake into the handle's stream table for its lifetime.
class ScopedFakeNetwork {
public:
    ScopedFakeNetwork() {
        fake_network() = &network_;
        vad_stream_ops() = VadStreamOps{fake_acquire,   fake_create, fake_feed, fake_since_change,
                                        fake_undecoded, fake_finish, fake_free};
    }
    ~ScopedFakeNetwork() {
        vad_stream_ops() = vad_stream_ops_default();
        fake_network() = nullptr;
    }
    ScopedFakeNetwork(const ScopedFakeNetwork&) = delete;
    ScopedFakeNetwork& operator=(const ScopedFakeNetwork&) = delete;

    FakeNetwork* operator->() { return &network_; }
    FakeNetwork& get() { return network_; }

private:
    FakeNetwork network_;
};

}  // namespace vad_test
