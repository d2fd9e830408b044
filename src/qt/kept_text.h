#pragma once

#include <QString>

class QLineEdit;
class QWidget;

namespace qt {

// The field takes from the user only what the record file keeps exactly
// (store/field_rules.h): an edit that would add anything else, typed,
// pasted, dropped or committed by an input method, is refused whole, with a
// beep and a tip at the field naming what cannot be kept.
void KeepOnlyWhatTheFileKeeps(QLineEdit* field);

// Whether putting `text` in place of the selection must be refused (and
// cued): for an insertion that is cut before Qt sees it, which is refused
// whole.
bool RefusesInsertion(QLineEdit* field, const QString& text);

// The field holds a password: its tips do not show the refused character.
void KeepRefusalsPrivate(QLineEdit* field);

// A text from code (a load, the mask) is never refused.
void SetTextFromCode(QLineEdit* field, const QString& text);

// The platform's cue for a refused character: a beep and a short tip.
void CueRefusal(QWidget* field, const QString& tip);
// How many refusals have been cued so far; tests count them.
int RefusalCues();

} // namespace qt
