// Loading and freeing of the neural speech-activity model.
#include "engine/sad_model.h"

#include <cblas.h>

#include <exception>
#include <mutex>
#include <string>
#include <sys/stat.h>

#include "fstext/kaldi-fst-io.h"
#include "nnet3/nnet-utils.h"
#include "util/common-utils.h"

namespace {

// The BLAS library would otherwise start a thread team per calling thread;
// detections run on many pool threads at once, each better on one core.
void limit_blas_threads() {
    static std::once_flag once;
    std::call_once(once, [] { openblas_set_num_threads(1); });
}

// Everything of loading that can raise a toolkit error; folder is the
// caller's path unchanged.
void build_model(const std::string& folder, SadModel* m) {
    using namespace kaldi;
    using namespace kaldi::nnet3;

    m->graph.reset(fst::ReadFstKaldiGeneric(folder + "/HCLG.fst"));

    {
        bool binary = false;
        Input in(folder + "/final.raw", &binary);
        m->nnet.Read(in.Stream(), binary);
    }
    SetBatchnormTestMode(true, &m->nnet);
    SetDropoutTestMode(true, &m->nnet);
    CollapseModel(CollapseModelConfig(), &m->nnet);

    m->looped_options.extra_left_context_initial = 0;
    m->looped_options.frames_per_chunk = 10;
    m->looped_options.acoustic_scale = 0.1f;
    m->looped_options.frame_subsampling_factor = 1;
    m->looped_options.debug_computation = false;
    m->decoder_options.beam = 8.0f;
    m->decoder_options.max_active = 1000;
    m->looped_info.reset(new DecodableNnetSimpleLoopedInfo(m->looped_options, &m->nnet));

    m->pipeline_config.feature_type = "mfcc";
    m->pipeline_config.mfcc_config = folder + "/mfcc.conf";
    m->pipeline_info.reset(new OnlineNnet2FeaturePipelineInfo(m->pipeline_config));

    m->simple_options.extra_left_context = 60;
    m->simple_options.extra_right_context = 10;
    m->simple_options.extra_left_context_initial = 0;
    m->simple_options.extra_right_context_final = 0;
    m->simple_options.frames_per_chunk = 150;
    m->simple_options.acoustic_scale = 1.0f;
    m->simple_options.frame_subsampling_factor = 1;
    m->simple_options.debug_computation = false;

    CachingOptimizingCompilerOptions compiler_options;
    compiler_options.use_shortcut = true;
    compiler_options.cache_capacity = 64;
    m->compiler.reset(new CachingOptimizingCompiler(m->nnet, m->simple_options.optimize_config,
                                                    compiler_options));

    ReadConfigFromFile(folder + "/mfcc.conf", &m->mfcc_options);

    // Class totals [ c0 c1 ]: scale column k by 1 / prior k. Any other shape
    // turns the correction off.
    Matrix<BaseFloat> totals;
    ReadKaldiObject(folder + "/post_output.vec", &totals);
    if (totals.NumRows() == 1 && totals.NumCols() == 2) {
        const BaseFloat c0 = totals(0, 0), c1 = totals(0, 1);
        m->prior_scale.Resize(2, 2, kSetZero);
        m->prior_scale(0, 0) = 1.0f / (c0 / (c0 + c1));
        m->prior_scale(1, 1) = 1.0f / (c1 / (c1 + c0));
    }
}

}  // namespace

SadModel::~SadModel() {
    graph.reset();
    looped_info.reset();
    pipeline_info.reset();
    compiler.reset();
}

int path_kind(const char* path) {
    if (!path)
        return -1;
    std::string p(path, 0, 259);
    while (p.size() > 1 && (p.back() == '/' || p.back() == '\\'))
        p.pop_back();
    // A bare drive letter ("C:") would name the drive's root; there are no
    // drive letters here, so nothing is appended.
    struct stat st;
    if (::stat(p.c_str(), &st) != 0)
        return -1;
    if (S_ISREG(st.st_mode))
        return 1;
    if (S_ISDIR(st.st_mode))
        return 0;
    return -1;
}

SadModel* sad_model_load(const char* folder) {
    if (path_kind(folder) != 0)
        return nullptr;
    limit_blas_threads();
    try {
        std::unique_ptr<SadModel> model(new SadModel());
        build_model(folder, model.get());
        return model.release();
    } catch (const kaldi::KaldiFatalError&) {
        // the toolkit has written its own error line
    } catch (const std::exception&) {
    }
    return nullptr;
}

void sad_model_free(SadModel* model) { delete model; }
