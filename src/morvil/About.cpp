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
      std::string("Version ") + kVersion,
      "for Vantorel",
      // Four comment lines: the first sentence ends with the contact address, the second runs over
      // the last two.
      "Please send comments, suggestions, new file formats, and reports of problems to ",
      std::string(kSupportEmail) + ".",
      "The library, part of Vantorel, is",
      "available without any restrictions to anyone with a legitimate need.",
      // Where the library comes from: sponsor and maker, the middle line bold.
      "Written, maintained and supported by",
      "The Vantorel Project",
      "for the analysts who use Vantorel",
  };
  model.boldLines = {0, 8};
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
