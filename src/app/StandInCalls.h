// Services of capabilities that are not built yet are empty functions.  Each one reports its call
// here, with its arguments, so that the order in which the program calls them can be watched
// before the real service exists; the real service drops the report when it replaces the body.
#pragma once

#include <functional>
#include <string>

// `call` is the service's name, followed by its arguments separated by blanks.
void ReportStandInCall(const std::string& call);

// Receives every report; an empty function stops watching.  Returns the previous observer.
using StandInObserver = std::function<void(const std::string& call)>;
StandInObserver SetStandInObserver(StandInObserver observer);
