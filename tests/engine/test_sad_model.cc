// Loading SAD model folders, the process-wide model and path_kind.
#include <gtest/gtest.h>

#include <string>

#include "engine/sad_model.h"
#include "sad_test_util.h"

using namespace sad_test;

namespace {

// sad_model_load leaves ownership with the caller. This frees the model on every way out of a
// test, a failed ASSERT included; unique_ptr skips the call for null.
struct ModelDeleter {
    void operator()(SadModel* m) const { sad_model_free(m); }
};
using ModelPtr = std::unique_ptr<SadModel, ModelDeleter>;

}  // namespace

TEST(PathKindTest, TellsFoldersFromFilesAndNothing) {
    TempDir dir("path-kind");
    write_text(dir.file("a.txt"), "x");
    const std::string folder = dir.str();
    // A path longer than 259 characters is cut there, which here leaves the
    // folder itself followed by slashes.
    std::string long_path = folder + std::string(300, '/');
    struct Case {
        const char* what;
        std::string path;
        // 0 is a folder, 1 a regular file, and -1 stands for everything else, whether missing,
        // empty or a device.
        int kind;
    };
    // Separators of both kinds at the end are ignored, so a file followed by '/' still counts as a
    // file, although the system itself would refuse such a path. The root has to survive this and
    // remain a folder.
    const Case cases[] = {
        {"folder", folder, 0},
        {"folder with '/'", folder + "/", 0},
        {"folder with '//'", folder + "//", 0},
        {"folder with '\\'", folder + "\\", 0},
        {"folder with '/\\/'", folder + "/\\/", 0},
        {"file", dir.file("a.txt"), 1},
        {"file with '/'", dir.file("a.txt") + "/", 1},
        {"missing", dir.file("none"), -1},
        {"empty", "", -1},
        {"root", "/", 0},
        {"long", long_path, 0},
        {"device", "/dev/null", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(path_kind(c.path.c_str()), c.kind) << c.what;
    // Null is tested apart from the table because a std::string cannot hold it.
    EXPECT_EQ(path_kind(nullptr), -1);
}

TEST(SadModelLoadTest, LoadsTheReferenceModelsWithTheirSettings) {
    for (const char* name : {"tdnn", "stats"}) {
        ModelPtr m(sad_model_load(model_dir(name).c_str()));
        ASSERT_TRUE(m) << name;
        ASSERT_TRUE(m->graph);
        EXPECT_EQ(m->graph->Start(), 0);
        ASSERT_TRUE(m->looped_info);
        ASSERT_TRUE(m->pipeline_info);
        ASSERT_TRUE(m->compiler);
        EXPECT_EQ(m->looped_options.frames_per_chunk, 10);
        EXPECT_EQ(m->looped_options.extra_left_context_initial, 0);
        EXPECT_FLOAT_EQ(m->looped_options.acoustic_scale, 0.1f);
        EXPECT_EQ(m->simple_options.extra_left_context, 60);
        EXPECT_EQ(m->simple_options.extra_right_context, 10);
        EXPECT_EQ(m->simple_options.frames_per_chunk, 150);
        EXPECT_FLOAT_EQ(m->simple_options.acoustic_scale, 1.0f);
        EXPECT_FLOAT_EQ(m->decoder_options.beam, 8.0f);
        EXPECT_EQ(m->decoder_options.max_active, 1000);
        EXPECT_EQ(m->decoder_options.min_active, 20);
        EXPECT_EQ(m->pipeline_config.feature_type, "mfcc");
        EXPECT_EQ(m->pipeline_config.mfcc_config, model_dir(name) + "/mfcc.conf");
        // "mfcc.conf" is the hires configuration of the fixtures.
        EXPECT_EQ(m->mfcc_options.num_ceps, 40);
        EXPECT_FALSE(m->mfcc_options.use_energy);
        EXPECT_FLOAT_EQ(m->mfcc_options.frame_opts.samp_freq, 8000.0f);
        EXPECT_FLOAT_EQ(m->mfcc_options.frame_opts.dither, 0.0f);
        // [ 3000 1000 ]: priors 0.75 and 0.25. The reference prints the
        // single-precision values 1.33333337 and 4.
        ASSERT_EQ(m->prior_scale.NumRows(), 2);
        ASSERT_EQ(m->prior_scale.NumCols(), 2);
        // Exact comparison works because 0.75 and 0.25 have exact binary forms: 1 / 0.25 is
        // exactly 4, and 1 / 0.75 is rounded once, the same way on both sides.
        EXPECT_EQ(m->prior_scale(0, 0), 1.0f / 0.75f);
        EXPECT_EQ(m->prior_scale(1, 1), 4.0f);
        // The matrix is diagonal, so each output is scaled by its own inverse prior and the
        // outputs do not mix.
        EXPECT_EQ(m->prior_scale(0, 1), 0.0f);
        EXPECT_EQ(m->prior_scale(1, 0), 0.0f);
    }
    sad_model_free(nullptr);
}

TEST(SadModelLoadTest, PriorShapes) {
    struct Case {
        const char* text;
        // 0 means that no correction is applied; the model must load all the same.
        int dim;  // rows and columns of prior_scale
        float p0, p1;
    };
    // The counts become shares of their sum, then inverses: [ 3 1 ] gives 3/4 and 1/4, so 4/3 and
    // 4. Anything but a single row of two counts leaves the matrix empty.
    const Case cases[] = {
        {" [ 3 1 ]\n", 2, 4.0f / 3.0f, 4.0f},
        {" [ 1 1 ]\n", 2, 2.0f, 2.0f},
        {" [ 1 2 3 ]\n", 0, 0, 0},
        {" [\n 1 2\n 3 4 ]\n", 0, 0, 0},
        {" [ 5 ]\n", 0, 0, 0},
    };
    TempDir dir("prior-shapes");
    copy_model(model_dir("tdnn"), dir);
    for (const Case& c : cases) {
        // Only this file changes between the cases, so the rest of the copied folder stays valid
        // throughout.
        write_text(dir.file("post_output.vec"), c.text);
        ModelPtr m(sad_model_load(dir.str().c_str()));
        ASSERT_TRUE(m) << c.text;
        EXPECT_EQ(m->prior_scale.NumRows(), c.dim) << c.text;
        EXPECT_EQ(m->prior_scale.NumCols(), c.dim) << c.text;
        // An empty matrix has no elements to read, so the values are looked at only when there are
        // two rows.
        if (c.dim == 2) {
            EXPECT_FLOAT_EQ(m->prior_scale(0, 0), c.p0);
            EXPECT_FLOAT_EQ(m->prior_scale(1, 1), c.p1);
        }
    }
}

TEST(SadModelLoadTest, TrailingSeparatorIsKeptInTheFilePaths) {
    const std::string with_slash = model_dir("tdnn") + "/";
    ModelPtr m(sad_model_load(with_slash.c_str()));
    ASSERT_TRUE(m);
    // The folder string is used as given and "/mfcc.conf" is appended, which leaves a double
    // slash. POSIX systems read that as one, so the file is still found.
    EXPECT_EQ(m->pipeline_config.mfcc_config, with_slash + "/mfcc.conf");
}

TEST(SadModelLoadTest, RefusesBrokenFolders) {
    EXPECT_EQ(sad_model_load(nullptr), nullptr);
    EXPECT_EQ(sad_model_load((model_dir("tdnn") + "/final.raw").c_str()), nullptr);
    EXPECT_EQ(sad_model_load(model_dir("none").c_str()), nullptr);

    for (const char* missing : {"HCLG.fst", "final.raw", "mfcc.conf", "post_output.vec"}) {
        TempDir dir(std::string("missing-") + missing);
        copy_model(model_dir("tdnn"), dir);
        fs::remove(dir.file(missing));
        EXPECT_EQ(sad_model_load(dir.str().c_str()), nullptr) << missing;
        // A good model goes in first, so the checks below show that a failed load also drops the
        // model that was there before.
        ASSERT_TRUE(sad_global_load(model_dir("tdnn").c_str()));
        EXPECT_FALSE(sad_global_load(dir.str().c_str())) << missing;
        EXPECT_EQ(sad_global_model(), nullptr) << missing;
        EXPECT_FALSE(sad_global_acquire()) << missing;
    }

    struct Broken {
        const char* file;
        const char* text;
    };
    // Here the files exist but cannot be read as what they should be; the first is a graph in
    // OpenFst's text form instead of the binary one. The unclosed vector differs from the odd
    // shapes in PriorShapes, which parse and therefore load.
    const Broken broken[] = {
        {"HCLG.fst", "0 1 1 1\n1\n"},
        {"final.raw", "<Nnet3> input-node name=input dim=40\n"},
        {"final.raw", ""},
        {"mfcc.conf", "--no-such-option=1\n"},
        {"post_output.vec", "[ 1 2"},
    };
    for (const Broken& b : broken) {
        TempDir dir("broken");
        // Each entry starts from a complete copy, so the one overwritten file must be the reason
        // for the refusal.
        copy_model(model_dir("tdnn"), dir);
        write_text(dir.file(b.file), b.text);
        EXPECT_EQ(sad_model_load(dir.str().c_str()), nullptr) << b.file << ": " << b.text;
    }
}

TEST(SadGlobalTest, LoadReplaceUnload) {
    // Makes the starting state independent of whichever test ran before in this process.
    sad_global_unload();
    EXPECT_EQ(sad_global_model(), nullptr);
    ASSERT_TRUE(sad_global_load(model_dir("tdnn").c_str()));
    // A plain pointer that owns nothing: it is good for comparing, but does not keep the model
    // alive past a replacement.
    SadModel* first = sad_global_model();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(sad_global_acquire().get(), first);

    // A reference taken before a replacement keeps the old model whole.
    std::shared_ptr<SadModel> held = sad_global_acquire();
    ASSERT_TRUE(sad_global_load(model_dir("stats").c_str()));
    EXPECT_NE(sad_global_model(), nullptr);
    // The count of 1 shows that the process-wide slot has let go and held is the last owner.
    // Reading the graph is therefore still valid, and the reset after it destroys the old model.
    EXPECT_EQ(held.use_count(), 1);
    EXPECT_EQ(held->graph->Start(), 0);
    held.reset();

    // A bad folder after a good one leaves no model at all.
    EXPECT_FALSE(sad_global_load(model_dir("none").c_str()));
    EXPECT_EQ(sad_global_model(), nullptr);

    // Loading works again after a failure, and gives the unload below something to remove.
    ASSERT_TRUE(sad_global_load(model_dir("tdnn").c_str()));
    sad_global_unload();
    EXPECT_EQ(sad_global_model(), nullptr);
    sad_global_unload();  // twice is fine
}
