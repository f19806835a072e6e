// Precompiled header for the Qt code: the Qt headers every widget and drawing source uses.
#pragma once
#include <QtCore>
#include <QtGui>
#include <QtWidgets>
