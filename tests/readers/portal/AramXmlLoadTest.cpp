// ARAM event files of both forms opened through the loader, with the count-rate profile question.
#include <gtest/gtest.h>

#include <string>

#include "load/LoadTestSupport.h"
#include "load/RecordNavigation.h"

namespace {

std::string Event(const std::string& head, const std::string& profile) {
  return head + "<event monitor_name=\"Lane 4\" monitor_type=\"ARAM\" version=\"2.1\">\n" +
         "<gamma type=\"mca\" id=\"mca.1\">\n<background>\n<channels size=\"4\" realtime=\"2000\" livetime=\"1500\">9 9 9 9</channels>\n</background>\n" +
         "<sample>\n<channels size=\"4\" realtime=\"3000\" livetime=\"2500\">1 2 3 4</channels>\n" + profile + "</sample>\n</gamma>\n" +
         "<neutron>\n<background>\n<counts total=\"7\" livetime=\"2000\"/>\n</background>\n<sample>\n<counts total=\"12\" livetime=\"3000\"/>\n</sample>\n</neutron>\n</event>\n";
}

class AramLoad : public LoadFixture {};

TEST_F(AramLoad, BothFormsLoadWithRemarksAndNeutrons) {
  for (const char* head : {"<?xml version=\"1.0\" ?>\n", "20100312 10:20:30\nGamma Event\nVersion 2.1\n"}) {
    Load(Write("event.xml", Event(head, "")));
    ASSERT_EQ(g_LoadedByAramXml, 1) << head;
    EXPECT_EQ(g_RecordCount, 2);
    EXPECT_EQ(g_ReadRemark, "Background");
    EXPECT_EQ(g_ReadNeutronCounts, 7.0);
    ReadNextRecord();
    EXPECT_EQ(g_CurrentRecord, 2);
    EXPECT_EQ(g_ReadRemark, "Sample");
    EXPECT_EQ(g_ReadNeutronCounts, 12.0);
    EXPECT_EQ(g_SystemType, 0);
  }
}

TEST_F(AramLoad, YesToTheProfileQuestionChartsIt) {
  host_->QueueAnswer(platform::IDYES, "Display profile too?");
  Load(Write("profile.xml", Event("<?xml version=\"1.0\" ?>\n",
                                  "<counts size=\"2\">10 10</counts>\n<realtime size=\"2\">500 500</realtime>\n")));
  ASSERT_EQ(g_LoadedByAramXml, 1);
  EXPECT_EQ(g_SystemType, 99);
}

}  // namespace
