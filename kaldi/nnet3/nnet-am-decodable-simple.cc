/*
 * Computes acoustic scores for an utterance whose features are all in memory, one block of frames
 * at a time and on demand. The constructor checks the dimensions, takes the logs of the priors and
 * settles chunk size and extra context. GetOutput and GetOutputForFrame read from
 * current_log_post_ and call EnsureFrameIsComputed when the frame is not in it. That call pads the
 * input, picks the i-vector, gets a plan from the compiler and overwrites the block. A block
 * starts at the frame asked for, so reading in increasing order wastes least, and going back
 * before the block computes again.
 */
#include "nnet3/nnet-am-decodable-simple.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "base/kaldi-error.h"
#include "nnet3/nnet-utils.h"

namespace kaldi {
namespace nnet3 {

// Largest chunk for networks whose outputs do not depend on the chunking,
// and the memory its node values may take (bytes).
static const int32 kInvariantFramesPerChunk = 1024;
// 32 MiB, shared by the rows of all counted nodes.
static const int64_t kInvariantChunkBytes = 32 << 20;

DecodableNnetSimple::DecodableNnetSimple(const NnetSimpleComputationOptions &opts,
                                         const Nnet &nnet, const VectorBase<BaseFloat> &priors,
                                         const MatrixBase<BaseFloat> &feats,
                                         CachingOptimizingCompiler *compiler,
                                         const VectorBase<BaseFloat> *ivector,
                                         const MatrixBase<BaseFloat> *online_ivectors,
                                         int32 online_ivector_period)
    : opts_(opts), nnet_(nnet), output_dim_(nnet.OutputDim("output")), feats_(feats),
      ivector_(ivector), online_ivector_feats_(online_ivectors),
      online_ivector_period_(online_ivector_period), compiler_(*compiler),
      computer_(opts.compute_config, nnet) {
  if (opts_.frame_subsampling_factor < 1 || opts_.frames_per_chunk < 1)
    KALDI_ERR << "--frame-subsampling-factor and --frames-per-chunk must be > 0";
  if (opts_.extra_left_context < 0 || opts_.extra_right_context < 0)
    KALDI_ERR << "Extra left and right context must not be negative";
  if (!IsSimpleNnet(nnet)) KALDI_ERR << "The network is not a simple network";
  if (ivector != NULL && online_ivectors != NULL)
    KALDI_ERR << "Give either an i-vector or online i-vectors, not both";
  if (online_ivectors != NULL && online_ivector_period <= 0)
    KALDI_ERR << "The online i-vector period must be positive";
  if (feats.NumCols() != nnet.InputDim("input"))
    KALDI_ERR << "Neural net expects 'input' features with dimension " << nnet.InputDim("input")
              << " but you provided " << feats.NumCols();
  if (priors.Dim() != 0 && priors.Dim() != output_dim_)
    KALDI_ERR << "Priors have dimension " << priors.Dim() << ", expected " << output_dim_;
  // Rounded up so that a partial last group still gets an output: 100 frames at subsampling 3 give
  // 34, the last at input frame 99.
  num_subsampled_frames_ =
      (feats.NumRows() + opts_.frame_subsampling_factor - 1) / opts_.frame_subsampling_factor;
  compiler_.GetSimpleNnetContext(&nnet_left_context_, &nnet_right_context_);
  // Every block is given its own full context and frames may be asked for in any order, so no run
  // may depend on an earlier one.
  computer_.SetIndependentRuns(true);
  if (opts_.debug_computation) computer_.SetDebug(true);
  log_priors_.Resize(priors.Dim());
  log_priors_.CopyFromVec(priors);
  // The logs are taken once, leaving a plain subtraction for each block. Empty priors stay empty
  // and switch that subtraction off.
  if (log_priors_.Dim() != 0) log_priors_.ApplyLog();
  // When every output depends on a fixed input window only, the chunking
  // and the extra context cannot change the outputs: larger chunks without
  // extra context then give the same numbers with less repeated work.
  if (IsChunkingInvariant(nnet)) {
    // As large as the memory budget for the node values allows.
    int64_t row_bytes = 0;
    for (int32 n = 0; n < nnet.NumNodes(); n++)
      if (nnet.IsComponentNode(n) || nnet.IsInputNode(n))
        row_bytes += static_cast<int64_t>(sizeof(BaseFloat)) * nnet.NodeDim(n);
    // The chunk is half the rows that fit. With 4-byte floats and 4096 values per row over all
    // nodes, a row takes 16384 bytes, 2048 rows fit and the chunk is 1024. The lower bound of 1
    // avoids a division by zero.
    int64_t rows = kInvariantChunkBytes / std::max<int64_t>(row_bytes, 1);
    int32 chunk = static_cast<int32>(std::min<int64_t>(rows / 2, kInvariantFramesPerChunk));
    // This can only raise the configured size, so a tiny budget never brings the chunk down to
    // zero.
    opts_.frames_per_chunk = std::max(opts_.frames_per_chunk, chunk);
    opts_.extra_left_context = opts_.extra_right_context = 0;
    opts_.extra_left_context_initial = opts_.extra_right_context_final = 0;
  }
  // Chunks must be whole periods of the network and of the subsampling.
  int32 n = std::lcm(opts_.frame_subsampling_factor, nnet.Modulus());
  // Done after the enlargement above so that its result is rounded too. With subsampling 3 and
  // modulus 4, n is 12 and 50 becomes 60. EnsureFrameIsComputed relies on this when it divides the
  // chunk by the subsampling factor.
  if (opts_.frames_per_chunk % n != 0) opts_.frames_per_chunk = n * ((opts_.frames_per_chunk + n - 1) / n);
}

// A fixed i-vector serves every block, and having none gives an empty result, which the caller
// detects by its dimension. Otherwise the row is chosen by a frame half way through the given
// span.
void DecodableNnetSimple::GetCurrentIvector(int32 output_t_start, int32 num_output_frames,
                                            Vector<BaseFloat> *ivector) {
  if (ivector_ != NULL) {
    ivector->Resize(ivector_->Dim());
    ivector->CopyFromVec(*ivector_);
    return;
  }
  if (online_ivector_feats_ == NULL) {
    ivector->Resize(0);
    return;
  }
  // A start of 100 and a span of 48 give frame 124, and a period of 10 then picks row 12.
  int32 frame = output_t_start + num_output_frames / 2;
  int32 row = frame / online_ivector_period_;
  if (row >= online_ivector_feats_->NumRows()) {
    int32 margin = row - (online_ivector_feats_->NumRows() - 1);
    // Online i-vectors may fall a little short of the features. With period 10 and 12 rows, row 16
    // is 50 frames past the last row and is clamped to 11, while row 17 is an error.
    if (margin * online_ivector_period_ > 50)
      KALDI_ERR << "Could not get iVector for frame " << frame << ", only available till frame "
                << online_ivector_feats_->NumRows() << " * ivector-period="
                << online_ivector_period_;
    row = online_ivector_feats_->NumRows() - 1;
  }
  ivector->Resize(online_ivector_feats_->NumCols());
  ivector->CopyFromVec(online_ivector_feats_->Row(row));
}

void DecodableNnetSimple::EnsureFrameIsComputed(int32 subsampled_frame) {
  if (subsampled_frame < 0 || subsampled_frame >= num_subsampled_frames_)
    KALDI_ERR << "Frame " << subsampled_frame << " is outside [0, " << num_subsampled_frames_
              << ")";
  const int32 sf = opts_.frame_subsampling_factor;
  const int32 per_chunk = opts_.frames_per_chunk / sf;
  const int32 start = subsampled_frame;
  // The last block may be short: of 34 outputs at 10 per chunk, a request for frame 30 computes 4.
  const int32 num = std::min(num_subsampled_frames_ - start, per_chunk);
  const int32 last = start + num - 1;
  const int32 first_output_frame = start * sf, last_output_frame = last * sf;
  int32 extra_left = opts_.extra_left_context, extra_right = opts_.extra_right_context;
  // A negative initial or final value means that the general extra context stands. A short
  // utterance can be first and last block at once, so both tests are made.
  if (first_output_frame == 0 && opts_.extra_left_context_initial >= 0)
    extra_left = opts_.extra_left_context_initial;
  if (last == num_subsampled_frames_ - 1 && opts_.extra_right_context_final >= 0)
    extra_right = opts_.extra_right_context_final;
  // Ten outputs from subsampled frame 10 at subsampling 3 cover frames 30 to 57. With left context
  // 12, right context 8 and no extra, the input runs from 18 to 65, which is 48 rows.
  const int32 first_input = first_output_frame - nnet_left_context_ - extra_left;
  const int32 last_input = last_output_frame + nnet_right_context_ + extra_right;
  const int32 num_input = last_input + 1 - first_input;

  // Frames outside the utterance repeat its first or last frame.
  EnsureShape(num_input, feats_.NumCols(), &input_block_);
  const int32 total = feats_.NumRows();
  const size_t bytes = sizeof(BaseFloat) * feats_.NumCols();
  for (int32 i = 0; i < num_input; i++) {
    int32 t = std::min(std::max(i + first_input, 0), total - 1);
    std::memcpy(input_block_.RowData(i), feats_.RowData(t), bytes);
  }

  Vector<BaseFloat> ivector;
  GetCurrentIvector(first_output_frame, last_output_frame - first_output_frame, &ivector);

  // Times are shifted so the chunk's first output is frame 0, which lets
  // chunks of the same shape share one plan.
  SegmentRequest request;
  request.input_begin = first_input - first_output_frame;
  request.input_end = request.input_begin + num_input;
  request.output_begin = 0;
  // One past the last output time, not a full step past it: 10 outputs at subsampling 3 end at 28,
  // for times 0, 3, ..., 27.
  request.output_end = (num - 1) * sf + 1;
  request.output_step = sf;
  Matrix<BaseFloat> ivector_rows;
  if (ivector.Dim() > 0) {
    // The block has a single i-vector, placed at the time of its first output.
    request.ivector_times.push_back(0);
    ivector_rows.Resize(1, ivector.Dim());
    ivector_rows.CopyRowFromVec(ivector, 0);
  }
  std::shared_ptr<const SegmentPlan> plan = compiler_.Compile(request);
  computer_.Run(*plan, first_output_frame, input_block_, ivector.Dim() > 0 ? &ivector_rows : NULL,
                &current_log_post_);
  // Subtracted before scaling, so that the acoustic scale applies to the priors as well.
  if (log_priors_.Dim() != 0) current_log_post_.AddVecToRows(-1.0f, log_priors_);
  current_log_post_.Scale(opts_.acoustic_scale);
  // Both lookups find rows through this offset, so it must change together with the matrix.
  current_log_post_subsampled_offset_ = start;
}

void DecodableNnetSimple::GetOutputForFrame(int32 subsampled_frame,
                                            VectorBase<BaseFloat> *output) {
  // A frame on either side of the kept block replaces the whole block; EnsureFrameIsComputed also
  // rejects frames outside the utterance.
  if (subsampled_frame < current_log_post_subsampled_offset_ ||
      subsampled_frame >= current_log_post_subsampled_offset_ + current_log_post_.NumRows())
    EnsureFrameIsComputed(subsampled_frame);
  if (output->Dim() != output_dim_)
    KALDI_ERR << "Output vector has dimension " << output->Dim() << ", expected " << output_dim_;
  output->CopyFromVec(current_log_post_.Row(subsampled_frame - current_log_post_subsampled_offset_));
}

// Uses the same block as GetOutputForFrame, so the two can be mixed. With a block of 10 rows at
// offset 30, frame 39 is row 9 and frame 40 starts a new block. pdf_id is a zero-based column and
// gets no range check here.
BaseFloat DecodableNnetSimple::GetOutput(int32 subsampled_frame, int32 pdf_id) {
  if (subsampled_frame < current_log_post_subsampled_offset_ ||
      subsampled_frame >= current_log_post_subsampled_offset_ + current_log_post_.NumRows())
    EnsureFrameIsComputed(subsampled_frame);
  return current_log_post_(subsampled_frame - current_log_post_subsampled_offset_, pdf_id);
}

}  // namespace nnet3
}  // namespace kaldi
