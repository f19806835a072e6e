// Batch Processor: the files chosen, then the batch engine over them.
#pragma once

inline constexpr int kBatchProcessorCommand = 32884;

// Menu 32884.
void OnBatchProcessor();

// One run of the batch engine over the files chosen, as every command starts it (the load's runBatch
// slot, File › Open and the toolbar with several files): each run asks its own questions.
void StartBatchRun();
