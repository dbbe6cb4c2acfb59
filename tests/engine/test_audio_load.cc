// Loading files: the decoder chosen by extension, the containers each one
// takes, broken files, reduction to one channel and loading as working audio.
#include "audio_test_files.h"
#include "engine/audio_decode.h"
#include "engine/sad_engine.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <csignal>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Buffer = std::unique_ptr<std::int16_t, FreeDeleter>;

// Drives the audio loaders from path to samples: files are written into a temporary folder by the
// engine's WAV writer, libsndfile or as raw bytes, loaded back, and compared with what went in.
// The plain loader's total counts samples over all channels, while the mono loader's count is what
// remains after downmixing and resampling to the asked rate. The downmix tests work in memory
// alone, and the mono table then uses downmixing and resampling to build its expected samples.
// Loaded blocks are held in Buffer, which releases them with free.
const char* decoder_name(AudioDecoder d) {
    // There is no default label, so a compiler that warns about switches can point out an
    // enumerator added later.
    switch (d) {
    case AudioDecoder::none: return "none";
    case AudioDecoder::wav: return "wav";
    case AudioDecoder::mp3: return "mp3";
    case AudioDecoder::flac: return "flac";
    case AudioDecoder::other: return "other";
    }
    return "?";
}

// The last dot is searched for in the whole path, not just the file name: "dir.d/file" has the
// unknown extension "d/file" and gives other, while "dir/noextension" has no dot at all and gives
// none. An empty extension, as in "c.", counts as other.
TEST(AudioLoad, DecoderIsChosenByTheLastExtensionIgnoringCase) {
    const struct {
        const char* path;
        AudioDecoder expected;
    } cases[] = {
        {"a.wav", AudioDecoder::wav},         {"dir/A.WAV", AudioDecoder::wav},
        {"x.Wav", AudioDecoder::wav},         {"song.mp3", AudioDecoder::mp3},
        {"song.mP3", AudioDecoder::mp3},      {"SONG.Mp3", AudioDecoder::mp3},
        {"b.flac", AudioDecoder::flac},       {"b.FlAc", AudioDecoder::flac},
        {"x.wav.bak", AudioDecoder::other},   {"x.mp3.wav", AudioDecoder::wav},
        {"c.ogg", AudioDecoder::other},       {"c.wavx", AudioDecoder::other},
        {"c.wa", AudioDecoder::other},        {"c.", AudioDecoder::other},
        {"dir.d/file", AudioDecoder::other},  {"noextension", AudioDecoder::none},
        {"dir/noextension", AudioDecoder::none}, {"", AudioDecoder::none},
        {nullptr, AudioDecoder::none},
    };
    // Comparing names instead of enum values makes a failure print the decoders in words.
    for (const auto& c : cases)
        EXPECT_STREQ(decoder_name(audio_decoder_for_path(c.path)), decoder_name(c.expected))
            << (c.path ? c.path : "(null)");
}

// Writes `signal` (interleaved, `channels`) under `name` in `format`; format 0
// uses the engine's own WAV writer.
void write_file(const std::string& path, int format, u32 rate, u32 channels,
                const std::vector<std::int16_t>& signal) {
    // The size passed is the number of samples over all channels, not frames. A failed assertion
    // leaves only this helper; the calling test runs on.
    if (format == 0)
        ASSERT_TRUE(audio_save_wav_s16(path.c_str(), signal.data(), signal.size(), rate, channels));
    else
        ASSERT_TRUE(write_sndfile(path, format, static_cast<int>(rate), static_cast<int>(channels), signal))
            << path;
}

// One row of the container table. The loader must report the rate and channels given here;
// lossless decides both which signal is written and how strictly the result is compared.
struct FormatCase {
    const char* name;
    int format;     // 0: the engine's WAV writer
    u32 rate;
    u32 channels;
    bool lossless;  // samples come back unchanged
};

TEST(AudioLoad, EveryContainerDecodesWithItsChannelsRateAndTotal) {
    // The name picks the decoder and the format decides the bytes, so WAVEX, RF64 and W64 must all
    // load through .wav. The 24-bit file still counts as lossless because it is written from
    // 16-bit samples, which fit in its upper bits.
    const FormatCase cases[] = {
        {"plain.wav", 0, 16000, 2, true},
        {"UPPER.WAV", 0, 8000, 1, true},
        {"wide.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 22050, 1, true},
        {"extensible.wav", SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, 8000, 3, true},
        {"large.wav", SF_FORMAT_RF64 | SF_FORMAT_PCM_16, 44100, 2, true},
        {"sony.wav", SF_FORMAT_W64 | SF_FORMAT_PCM_16, 48000, 1, true},
        {"lossless.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 16000, 2, true},
        {"Mixed.FLAC", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 8000, 1, true},
        {"copy.wav.bak", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 11025, 2, true},
        {"sound.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 8000, 1, true},
        {"vorbis.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 16000, 1, false},
        {"layer3.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 16000, 1, false},
        {"Layer3.mP3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 44100, 2, false},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Counted per channel: the three-channel file holds 14400 samples.
        const u64 frames = 4800;
        // Lossy codecs get a tone they reproduce closely; lossless ones noise.
        std::vector<std::int16_t> signal = test_signal(frames * c.channels);
        if (!c.lossless) {
            // i / channels is the frame number, so all channels of a frame carry the same value. A
            // step of 0.05 radians is about 127 Hz at 16000 Hz.
            for (u64 i = 0; i < signal.size(); ++i)
                signal[i] = static_cast<std::int16_t>(8000 * std::sin(0.05 * double(i / c.channels)));
        }
        const std::string path = dir.file(c.name);
        write_file(path, c.format, c.rate, c.channels, signal);

        u64 total = 0;
        u32 rate = 0, channels = 0;
        Buffer got(audio_load_s16(path.c_str(), &total, &rate, &channels));
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(rate, c.rate);
        EXPECT_EQ(channels, c.channels);
        if (c.lossless) {
            ASSERT_EQ(total, signal.size());
            EXPECT_EQ(std::vector<std::int16_t>(got.get(), got.get() + total), signal);
        } else {
            // Lossy codecs add priming and padding of at most a few codec frames.
            EXPECT_EQ(total % c.channels, 0u);
            // The lower bound catches a decoder that stops early without demanding an exact
            // length.
            EXPECT_GE(total, signal.size() / 2);
            // With one channel, 4800 samples may come back as at most 4800 + 4608 = 9408.
            EXPECT_LE(total, signal.size() + 4 * 1152 * c.channels);
        }
    }
}

// Each named extension takes only its own container, as a dedicated decoder
// would; the same bytes under an unknown extension go to libsndfile and load.
TEST(AudioLoad, NamedExtensionRefusesAnotherContainer) {
    // The .MP3 row also covers case: if the capitals led to the fallback decoder, its WAV bytes
    // would load, as they do under .dat.
    const struct {
        const char* name;
        int format;
        bool loads;
    } cases[] = {
        {"flac-inside.wav", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, false},
        {"wav-inside.flac", SF_FORMAT_WAV | SF_FORMAT_PCM_16, false},
        {"wav-inside.MP3", SF_FORMAT_WAV | SF_FORMAT_PCM_16, false},
        {"flac-inside.wav.bak", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, true},
        {"wav-inside.dat", SF_FORMAT_WAV | SF_FORMAT_PCM_16, true},
    };
    TempDir dir;
    const std::vector<std::int16_t> signal = test_signal(800);
    for (const auto& c : cases) {
        const std::string path = dir.file(c.name);
        write_file(path, c.format, 8000, 1, signal);
        u64 total = 0;
        u32 rate = 0, channels = 0;
        Buffer got(audio_load_s16(path.c_str(), &total, &rate, &channels));
        EXPECT_EQ(got != nullptr, c.loads) << c.name;
        if (got) {
            EXPECT_EQ(total, signal.size()) << c.name;
        }
    }
}

TEST(AudioLoad, BrokenFilesGiveNone) {
    TempDir dir;
    std::vector<unsigned char> junk(3000);
    // 131 is odd, so the pattern runs through all 256 byte values before it repeats. 255 is
    // followed by 130, which does not complete the eleven set bits of an MPEG frame sync, so the
    // junk offers no MP3 frame start.
    for (std::size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<unsigned char>(i * 131 + 7);
    // A RIFF header that promises a format chunk it never delivers.
    const std::vector<unsigned char> cut_header = {'R', 'I', 'F', 'F', 100, 0, 0, 0,
                                                   'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
    // The same 44 bytes the writer produces, but with 0 channels.
    std::vector<unsigned char> no_channels;
    {
        const std::string p = dir.file("tmp.wav");
        const std::vector<std::int16_t> s(100, 5);
        ASSERT_TRUE(audio_save_wav_s16(p.c_str(), s.data(), s.size(), 8000, 1));
        no_channels = read_bytes(p);
        // Bytes 22 and 23 hold the channel count, low byte first. The file was written with one
        // channel, so clearing the low byte makes it 0.
        no_channels[22] = 0;
    }
    const struct {
        const char* name;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {"empty.wav", {}},          {"empty.mp3", {}},        {"empty.flac", {}},
        {"empty.bak", {}},          {"junk.wav", junk},       {"junk.MP3", junk},
        {"junk.flac", junk},        {"junk.dat", junk},       {"cut.wav", cut_header},
        {"cut.bak", cut_header},    {"mono0.wav", no_channels},
    };
    for (const auto& c : cases) {
        const std::string path = dir.file(c.name);
        write_bytes(path, c.bytes);
        u64 total = 77;
        u32 rate = 77, channels = 77;
        EXPECT_EQ(audio_load_s16(path.c_str(), &total, &rate, &channels), nullptr) << c.name;
        // Starts at 77 so that the 0 expected below must have been written by the failing call.
        // For the plain loader only the null result is checked, not what it leaves in its outputs.
        u64 count = 77;
        EXPECT_EQ(audio_load_mono(path.c_str(), &count, 8000, 0), nullptr) << c.name;
        EXPECT_EQ(count, 0u) << c.name;
    }
}

TEST(AudioLoad, MissingFilesAndNamesWithoutExtensionGiveNone) {
    TempDir dir;
    const std::vector<std::int16_t> signal = test_signal(800);
    // A valid WAV file whose name has no '.': still none.
    const std::string bare = dir.file("recording");
    // The content is sound, so the refusal can only come from the name.
    ASSERT_TRUE(audio_save_wav_s16(bare.c_str(), signal.data(), signal.size(), 8000, 1));
    u64 total = 0;
    u32 rate = 0, channels = 0;
    EXPECT_EQ(audio_load_s16(bare.c_str(), &total, &rate, &channels), nullptr);
    EXPECT_EQ(audio_load_s16(dir.file("missing.wav").c_str(), &total, &rate, &channels), nullptr);
    EXPECT_EQ(audio_load_s16(nullptr, &total, &rate, &channels), nullptr);

    const std::string good = dir.file("good.wav");
    ASSERT_TRUE(audio_save_wav_s16(good.c_str(), signal.data(), signal.size(), 8000, 1));
    // Here the path is good and the null count pointer alone causes the refusal: without it the
    // caller could not learn the length.
    EXPECT_EQ(audio_load_mono(good.c_str(), nullptr, 8000, 0), nullptr);
    u64 count = 0;
    EXPECT_EQ(audio_load_mono(nullptr, &count, 8000, 0), nullptr);
}

// Through a pipe the reader cannot know the stream's length: the block grows
// until the frames end.
TEST(AudioLoad, StreamOfUnknownLengthIsReadToItsEnd) {
    TempDir dir;
    const std::string fifo = dir.file("stream.au");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Sun audio, 16-bit big-endian, 8000 Hz, one channel, length unknown.
    const u64 frames = 200001;
    // The header fields are 32-bit big-endian numbers: 24 is the offset of the samples, all ones
    // the unknown length, 3 the 16-bit linear encoding, 0x1F40 is 8000 Hz, and the last is the
    // channel count.
    std::vector<unsigned char> bytes = {'.', 's', 'n', 'd', 0, 0, 0, 24, 0xFF, 0xFF, 0xFF, 0xFF,
                                        0, 0, 0, 3, 0, 0, 0x1F, 0x40, 0, 0, 0, 1};
    for (u64 i = 0; i < frames; ++i) {
        // The ramp wraps at 65536: i = 9363 gives 65541, stored as 5. The check at the end repeats
        // the same conversion.
        const auto v = static_cast<std::uint16_t>(i * 7);
        bytes.push_back(static_cast<unsigned char>(v >> 8));
        bytes.push_back(static_cast<unsigned char>(v));
    }
    std::signal(SIGPIPE, SIG_IGN);  // a reader that gives up early must not end the test
    // Opening a pipe for writing blocks until a reader opens it, so the writer needs a thread of
    // its own while the loader reads here.
    std::thread writer([&] { write_bytes(fifo, bytes); });
    u64 total = 0;
    u32 rate = 0, channels = 0;
    Buffer got(audio_load_s16(fifo.c_str(), &total, &rate, &channels));
    // Joined before the first ASSERT, because an early return would destroy a joinable thread and
    // end the process.
    writer.join();
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(rate, 8000u);
    EXPECT_EQ(channels, 1u);
    ASSERT_EQ(total, frames);
    for (u64 i = 0; i < frames; ++i)
        ASSERT_EQ(got.get()[i], static_cast<std::int16_t>(static_cast<std::uint16_t>(i * 7))) << i;
}

// A file with no frames is a valid file: a buffer with a total of 0.
TEST(AudioLoad, FileWithoutFramesGivesCountZero) {
    TempDir dir;
    // 8000 Hz is already the rate the mono load asks for, while the other two make it convert an
    // empty signal.
    for (u32 rate : {8000u, 16000u, 44100u}) {
        const std::string path = dir.file("empty-" + std::to_string(rate) + ".wav");
        // A null sample pointer is accepted here together with a size of 0.
        ASSERT_TRUE(audio_save_wav_s16(path.c_str(), nullptr, 0, rate, 2));
        u64 total = 77;
        u32 got_rate = 0, channels = 0;
        Buffer all(audio_load_s16(path.c_str(), &total, &got_rate, &channels));
        ASSERT_NE(all, nullptr) << rate;
        EXPECT_EQ(total, 0u);
        EXPECT_EQ(got_rate, rate);
        EXPECT_EQ(channels, 2u);
        u64 count = 77;
        Buffer mono(audio_load_mono(path.c_str(), &count, 8000, 0));
        // Not null even with nothing to hold: null is kept for files that fail to load, so callers
        // can tell the two apart.
        ASSERT_NE(mono, nullptr) << rate;
        EXPECT_EQ(count, 0u) << rate;
    }
}

// Writes float samples with libsndfile; false when libsndfile refuses.
bool write_float_file(const std::string& path, int format, int rate, const std::vector<float>& samples) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) return false;
    const auto frames = static_cast<sf_count_t>(samples.size());
    const sf_count_t written = sf_writef_float(file, samples.data(), frames);
    // sf_close stands on the left so that the file is closed even after a short write.
    return sf_close(file) == 0 && written == frames;
}

// Floating-point files hold full scale as 1.0: it becomes 32768, saturated to
// the 16-bit range, and NaN becomes silence.
TEST(AudioLoad, FloatSamplesAreScaledAndSaturate) {
    // 0.5 * 32768 = 16384. 1.0 lands on 32768, one above the largest sample, and becomes 32767,
    // while -1.0 fits exactly as -32768. 1.5 would be 49152 and is held to 32767 too.
    const std::vector<float> in = {0.5f, -0.5f, 0.25f, 1.0f, -1.0f, 1.5f, -1.5f, 0.0f, std::nanf("")};
    const std::vector<std::int16_t> expected = {16384, -16384, 8192, 32767, -32768, 32767, -32768, 0, 0};
    // The .wav names and the .aiff name reach different decoders, which must agree on scaling and
    // saturation.
    const struct {
        const char* name;
        int format;
    } cases[] = {
        {"float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT},
        {"double.WAV", SF_FORMAT_WAV | SF_FORMAT_DOUBLE},
        {"float64.wav", SF_FORMAT_W64 | SF_FORMAT_FLOAT},
        {"float.aiff", SF_FORMAT_AIFF | SF_FORMAT_FLOAT},
    };
    TempDir dir;
    for (const auto& c : cases) {
        const std::string path = dir.file(c.name);
        ASSERT_TRUE(write_float_file(path, c.format, 8000, in)) << c.name;
        u64 total = 0;
        u32 rate = 0, channels = 0;
        Buffer got(audio_load_s16(path.c_str(), &total, &rate, &channels));
        ASSERT_NE(got, nullptr) << c.name;
        ASSERT_EQ(total, expected.size()) << c.name;
        EXPECT_EQ(std::vector<std::int16_t>(got.get(), got.get() + total), expected) << c.name;
    }
}

// A full-scale square wave overshoots in lossy codecs: the overshoot
// saturates. Wrapped samples would jump by nearly the whole range between
// the square's edges.
TEST(AudioLoad, LossyOvershootSaturates) {
    const std::size_t half_period = 40;
    std::vector<std::int16_t> square(48000);
    // Each run of 40 samples holds one extreme, starting low: samples 0 to 39 are -32768 and 40 to
    // 79 are 32767.
    for (std::size_t i = 0; i < square.size(); ++i) square[i] = (i / half_period) % 2 ? 32767 : -32768;
    // 48000 / 40 = 1200 runs, one more than the level changes between them.
    const std::size_t edges = square.size() / half_period;
    const struct {
        const char* name;
        int format;
        int rate;
    } cases[] = {
        {"square.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 16000},
        {"square.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 16000},
        {"square.opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, 48000},
    };
    TempDir dir;
    for (const auto& c : cases) {
        const std::string path = dir.file(c.name);
        ASSERT_TRUE(write_sndfile(path, c.format, c.rate, 1, square)) << c.name;
        u64 total = 0;
        u32 rate = 0, channels = 0;
        Buffer got(audio_load_s16(path.c_str(), &total, &rate, &channels));
        ASSERT_NE(got, nullptr) << c.name;
        std::size_t jumps = 0;
        int peak = 0;
        for (u64 i = 0; i < total; ++i) {
            peak = std::max(peak, std::abs(int(got.get()[i])));
            // A wrapped overshoot of 33000 would read -32536 next to samples near 32767, a jump of
            // about 65300. The difference is taken in int, where even 65535 fits.
            if (i > 0 && std::abs(int(got.get()[i]) - int(got.get()[i - 1])) > 40000) ++jumps;
        }
        // Without this check a silent or quiet result would pass the jump limit below.
        EXPECT_GE(peak, 32000) << c.name;  // decoded at full scale
        EXPECT_LE(jumps, edges + 2) << c.name;
    }
}

// Codes from 10 up pick channel code - 10, held to the last channel: 15 asks a two-channel frame
// for channel 5 and gets channel 1. Codes below 10 average the frame, and the division drops the
// fraction toward zero.
TEST(AudioDownmix, CodesOnOneFrame) {
    const struct {
        std::vector<std::int16_t> frame;
        int code;
        std::int16_t expected;
    } cases[] = {
        {{-3, 2}, 0, 0},          // -1 / 2 truncated toward zero
        {{-3, 2}, 10, -3},        // channel 0
        {{-3, 2}, 11, 2},         // channel 1
        {{-3, 2}, 15, 2},         // past the last channel: the last one
        {{-5, 1, 1}, 0, -1},      // -3 / 3
        {{-4, 1, 1}, 0, 0},       // -2 / 3 truncated toward zero
        {{7, 8, 9}, 0, 8},
        {{7, 8, 9}, 11, 8},
        {{7, 8, 9}, 12, 9},
        {{-3, 2}, 5, 0},          // codes 1 to 9 and negative ones average too
        {{-3, 2}, -1, 0},
        {{7, 8, 9}, 9, 8},
        {{32767, 32767}, 0, 32767},  // the sum does not overflow
        {{-32768, -32768, -32768, -32768}, 0, -32768},
    };
    for (const auto& c : cases) {
        // Downmixing overwrites its input, so each case works on a copy of its frame.
        std::vector<std::int16_t> buffer = c.frame;
        // The buffer is exactly one frame, so its size is the channel count and the call must
        // return 1.
        const auto channels = static_cast<u32>(buffer.size());
        EXPECT_EQ(audio_downmix(buffer.data(), buffer.size(), channels, c.code), 1u);
        EXPECT_EQ(buffer[0], c.expected) << "code " << c.code << ", " << channels << " channels";
    }
}

TEST(AudioDownmix, FramesMoveToTheFrontInOrder) {
    // Three channels, seven samples: two whole frames, the odd sample ignored.
    std::vector<std::int16_t> buffer = {3, 6, 9, -3, -6, -9, 100};
    EXPECT_EQ(audio_downmix(buffer.data(), buffer.size(), 3, 0), 2u);
    // Only the first two places are rewritten, with 18 / 3 = 6 and -18 / 3 = -6. The rest keeps
    // its old content, so callers must use the returned frame count and not the buffer's size.
    EXPECT_EQ(buffer, (std::vector<std::int16_t>{6, -6, 9, -3, -6, -9, 100}));

    std::vector<std::int16_t> stereo = {1, 2, 3, 4, 5, 6, 7, 8};
    // Code 11 takes the second sample of each pair: 2, 4, 6, 8.
    EXPECT_EQ(audio_downmix(stereo.data(), stereo.size(), 2, 11), 4u);
    EXPECT_EQ(stereo, (std::vector<std::int16_t>{2, 4, 6, 8, 5, 6, 7, 8}));

    // One channel: untouched.
    std::vector<std::int16_t> mono = {1, -2, 3};
    // The code names a second channel that does not exist, yet the samples stay as they are.
    EXPECT_EQ(audio_downmix(mono.data(), mono.size(), 1, 11), 3u);
    EXPECT_EQ(mono, (std::vector<std::int16_t>{1, -2, 3}));
}

// frames counts per channel at the file's own rate, expected_count samples at 8000 Hz. The count
// is a literal, so a wrong length from the resampler cannot hide by appearing on both sides of the
// comparison.
struct MonoCase {
    const char* name;
    u32 rate;
    u32 channels;
    u64 frames;
    int code;
    u64 expected_count;
};

// Loads as working audio and checks against downmixing and resampling the
// same samples in memory.
TEST(AudioLoadMono, ReducesAndResamplesToTheTarget) {
    // Counts are frames * 8000 / rate, rounded down: 1001 at 16000 Hz gives 500, 1000 at 44100 Hz
    // gives 181, and 100 at 4000 Hz grows to 200. Code 13 takes the last of the four channels.
    const MonoCase cases[] = {
        {"mono-8k.wav", 8000, 1, 400, 0, 400},
        {"stereo-8k.wav", 8000, 2, 400, 0, 400},
        {"stereo-8k-right.wav", 8000, 2, 400, 11, 400},
        {"mono-16k.wav", 16000, 1, 1001, 0, 500},
        {"stereo-16k.flac", 16000, 2, 1000, 0, 500},
        {"mono-44k.wav", 44100, 1, 1000, 0, 181},
        {"four-48k.wav", 48000, 4, 960, 13, 160},
        {"mono-4k.wav", 4000, 1, 100, 0, 200},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::int16_t> signal = test_signal(c.frames * c.channels);
        const std::string path = dir.file(c.name);
        const bool flac = std::string(c.name).find(".flac") != std::string::npos;
        write_file(path, flac ? SF_FORMAT_FLAC | SF_FORMAT_PCM_16 : 0, c.rate, c.channels, signal);

        std::vector<std::int16_t> expected = signal;
        // Downmixing comes first and the resampler then sees one channel. Both steps produce
        // 16-bit samples, so the opposite order could round differently and break the exact
        // comparison.
        const u64 frames = audio_downmix(expected.data(), expected.size(), c.channels, c.code);
        std::int16_t* resampled = nullptr;
        u64 n = frames;
        if (c.rate != 8000) {
            n = audio_resample(expected.data(), frames, c.rate, 1, 8000, &resampled);
            ASSERT_NE(resampled, nullptr);
            expected.assign(resampled, resampled + n);
            // The resampler hands over a block that the caller must free; its samples were copied
            // out on the line before.
            std::free(resampled);
        }
        // Cuts the tail that downmixing leaves behind when no resampling follows: for stereo at
        // 8000 Hz the vector still holds 800 samples, of which the first 400 are the result.
        expected.resize(n);

        u64 count = 0;
        Buffer got(audio_load_mono(path.c_str(), &count, 8000, c.code));
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(count, c.expected_count);
        ASSERT_EQ(count, expected.size());
        EXPECT_EQ(std::vector<std::int16_t>(got.get(), got.get() + count), expected);
    }
}

// Writes `signal` with the engine's writer and loads it back as 8000 Hz mono.
Buffer save_and_load_mono(const TempDir& dir, const std::vector<std::int16_t>& signal, u32 rate,
                          u32 channels, int code, u64* count) {
    const std::string path = dir.file("saved.wav");
    // EXPECT instead of ASSERT, since ASSERT returns without a value and this function has to
    // return a Buffer.
    EXPECT_TRUE(audio_save_wav_s16(path.c_str(), signal.data(), signal.size(), rate, channels));
    return Buffer(audio_load_mono(path.c_str(), count, 8000, code));
}

#ifdef __GLIBC__
// At the target rate the decoder's block, sized for every channel, comes back
// reduced in place rather than copied into a block of the count.
TEST(AudioLoadMono, AtTheTargetRateTheDecodedBlockComesBack) {
    TempDir dir;
    const std::vector<std::int16_t> stereo = test_signal(2 * 1000);
    u64 count = 0;
    Buffer got = save_and_load_mono(dir, stereo, 8000, 2, 11, &count);
    ASSERT_NE(got, nullptr);
    ASSERT_EQ(count, 1000u);
    // Code 11 keeps the second channel, which sits at the odd places of the interleaved input.
    for (u64 i = 0; i < count; ++i) ASSERT_EQ(got.get()[i], stereo[2 * i + 1]) << i;
    // The decoded block takes 2000 * 2 = 4000 bytes, while the 1000 samples returned need only
    // 2000. malloc_usable_size is a glibc call, hence the guard around this test.
    EXPECT_GE(malloc_usable_size(got.get()), stereo.size() * sizeof(std::int16_t));
}
#endif

TEST(AudioLoadMono, SixteenKilohertzKeepsEveryOtherSample) {
    TempDir dir;
    const std::vector<std::int16_t> signal = test_signal(2001);
    u64 count = 0;
    Buffer got = save_and_load_mono(dir, signal, 16000, 1, 0, &count);
    ASSERT_NE(got, nullptr);
    ASSERT_EQ(count, 1000u);
    // Halving the rate picks samples without blending neighbours. With 2001 samples in, the last k
    // is 999 and reads index 1998, so the final two samples are not used.
    for (u64 k = 0; k < count; ++k) ASSERT_EQ(got.get()[k], signal[2 * k]) << k;
}

}  // namespace
