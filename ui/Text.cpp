/*
 * Looks up interface texts through Qt's translation under one shared context.
 */
#include "ui/Text.h"

#include <QCoreApplication>

namespace ui {

QString Text(const char* text) { return QCoreApplication::translate(kTextContext, text); }

}  // namespace ui
