// Batch Processor: the files chosen, then the batch engine over them.
#pragma once

inline constexpr int kBatchProcessorCommand = 32884;

// Menu 32884.
void OnBatchProcessor();
