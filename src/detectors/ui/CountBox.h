// The read-only, right-aligned field in which the detector windows show one count or rate.
#pragma once

#include <QLineEdit>
#include <QString>

inline QLineEdit* ReadOnlyCountBox(int id, const QString& text = {}) {
  auto* box = new QLineEdit(text);
  box->setReadOnly(true);
  box->setAlignment(Qt::AlignRight);
  box->setMinimumWidth(84);
  box->setObjectName(QString::number(id));
  return box;
}
