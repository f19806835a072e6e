// Installs a ScriptedHost for the life of a test: an unexpected question or dialog fails the
// test, and answers left unused at the end fail it too.
#pragma once

#include <gtest/gtest.h>

#include "platform/ScriptedHost.h"

class ScriptedHostGuard {
 public:
  ScriptedHostGuard() {
    host_.SetUnexpectedHandler([](const std::string& what) { ADD_FAILURE() << what; });
    previous_ = platform::SetHost(&host_);
  }
  ~ScriptedHostGuard() {
    EXPECT_EQ(host_.PendingAnswers(), 0u) << "answers queued but never asked for";
    platform::SetHost(previous_);
  }
  platform::ScriptedHost* operator->() { return &host_; }
  platform::ScriptedHost& operator*() { return host_; }

 private:
  platform::ScriptedHost host_;
  platform::HostServices* previous_ = nullptr;
};
