#include "morvil/About.h"

#include <cstdio>

#include "app/ProgramInfo.h"
#include "morvil/Messages.h"
#include "morvil/Spectrum.h"
#include "stores/MorvilStores.h"

namespace morvil {

AboutModel MakeAboutModel() {
  AboutModel model;
  model.lines = {
      "Morvil",
      "for Vantorel",
      std::string("Version ") + kVersion,
      std::string("Please send comments, suggestions, new file formats, and reports of problems to ") + kSupportEmail,
      "This spectrum-file conversion library is available without any restrictions to anyone with a legitimate need.",
  };
  return model;
}

int ShowAbout() {
  const AboutModel model = MakeAboutModel();
  std::string text;
  for (const std::string& line : model.lines) text += (text.empty() ? "" : "\n") + line;
  return ShowMessage(text, model.caption) == 1 ? 1 : 0;
}

void ShowAboutMinimisedOnce() {
  if (g_AboutShownThisLoad) return;
  g_AboutShownThisLoad = 1;
  std::fprintf(stderr, "Morvil for Vantorel, version %s\n", kVersion);
}

}  // namespace morvil
