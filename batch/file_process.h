// The batch subsystem's core: labelled-file names and label tables, the work
// queue with its worker loop, and the auto-label worker.
#pragma once

#include "batch/FileProcessTask.h"
#include "batch/LabelFileName.h"
