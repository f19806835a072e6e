// The pieces the detector count windows share: their heading and the read-only, right-aligned
// field in which they show one count or rate.
#pragma once

#include <QGridLayout>
#include <QLabel>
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

// Rows 0 to 2 of a count window's grid: the centred title, the sketch of the units and the two
// units' names over their columns.
inline void AddCountWindowHeading(QGridLayout* grid, const QString& title, QWidget* sketch, const QString& left,
                                  const QString& right) {
  auto* heading = new QLabel(title);
  heading->setAlignment(Qt::AlignCenter);
  grid->addWidget(heading, 0, 0, 1, 4);
  grid->addWidget(sketch, 1, 0, 1, 4);
  grid->addWidget(new QLabel(left), 2, 0, 1, 2, Qt::AlignCenter);
  grid->addWidget(new QLabel(right), 2, 2, 1, 2, Qt::AlignCenter);
}
