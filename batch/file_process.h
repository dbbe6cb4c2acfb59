// The batch subsystem's core: labelled-file names and label tables, the work
// queue with its worker loop, the auto-label worker with its decision, and
// the corpus conversions and label-table extraction; the batch dialog with its
// file operations (join, mix, noise, copy, remove, format, channel and
// 30-second splits), the WAV header writer, and the export dialog.
#pragma once

#include "batch/aishell4_BuildRttm.h"
#include "batch/AutoLabelDecision.h"
#include "batch/BatchMessages.h"
#include "batch/BatchPaths.h"
#include "batch/CopyFileTask.h"
#include "batch/CorpusSources.h"
#include "batch/CorpusTableTask.h"
#include "batch/CorpusTaskFactory.h"
#include "batch/ExportTable.h"
#include "batch/ExtractRttmTask.h"
#include "batch/FileProcess.h"
#include "batch/FileProcessTask.h"
#include "batch/FileSplitTask.h"
#include "batch/FormatBackWorldTask.h"
#include "batch/FormatFileTask.h"
#include "batch/FormatMixTask.h"
#include "batch/FormatNoiseWorldTask.h"
#include "batch/FormatSplitTask.h"
#include "batch/FormatVadWorldTask.h"
#include "batch/JoinAndMix.h"
#include "batch/LabelFileName.h"
#include "batch/LabelTableNames.h"
#include "batch/LabelTableReader.h"
#include "batch/MagicDataRAMC_BuildRttm.h"
#include "batch/MagicDataRAMC_Split.h"
#include "batch/RemoveFileTask.h"
#include "batch/SafeRename.h"
#include "batch/SplitPieces.h"
#include "batch/TaskAudio.h"
#include "batch/WavFileHeader.h"
#include "batch/exportdlg.h"
