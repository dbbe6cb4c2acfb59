// The batch subsystem's core: labelled-file names and label tables, the work
// queue with its worker loop, and the auto-label worker with its decision.
#pragma once

#include "batch/AutoLabelDecision.h"
#include "batch/FileProcessTask.h"
#include "batch/FormatVadWorldTask.h"
#include "batch/LabelFileName.h"
#include "batch/SafeRename.h"
