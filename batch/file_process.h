// The batch subsystem's core: labelled-file names and label tables, the work
// queue with its worker loop, the auto-label worker with its decision, and
// the corpus conversions and label-table extraction.
#pragma once

#include "batch/AutoLabelDecision.h"
#include "batch/ExtractRttmTask.h"
#include "batch/FileProcessTask.h"
#include "batch/FormatVadWorldTask.h"
#include "batch/LabelFileName.h"
#include "batch/LabelTableReader.h"
#include "batch/MagicDataRAMC_BuildRttm.h"
#include "batch/MagicDataRAMC_Split.h"
#include "batch/SafeRename.h"
#include "batch/aishell4_BuildRttm.h"
