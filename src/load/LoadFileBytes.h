// The file of the load in progress, read once for the whole load.  The front end's look at its
// first bytes, every probe of the reader chain, the claim's calls and the loaders after the chain
// read it through OpenForLoad (load/SpectrumReader.h) from the bytes read at the start, so one
// load opens the file once; a reader that keeps its file open for the record steps opens it once
// more.
#pragma once

#include <string>

#include "platform/Files.h"

// All of a file up to this size is read at once; of a larger file its head, the rest from the one
// open descriptor as the readers ask for it.
inline constexpr size_t kLoadFileHeadBytes = size_t{8} << 20;

// While it lives, reader calls and loader steps on `path` read the bytes read here.  A file that
// cannot be read this way (missing, a folder, a device) is opened by each as before.
class LoadFileScope {
 public:
  explicit LoadFileScope(const std::string& path);
  ~LoadFileScope();
  LoadFileScope(const LoadFileScope&) = delete;
  LoadFileScope& operator=(const LoadFileScope&) = delete;

 private:
  platform::SharedFileBytes bytes_;
  const platform::SharedFileBytes* previous_;
};
