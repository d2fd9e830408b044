#pragma once

class QLineEdit;

namespace qt {

// What `field` puts into the X primary selection (a word double-clicked, a
// stretch dragged over) is given up once the field stops showing it: when
// its text turns into asterisks or is emptied. Only a selection that this
// program still owns with the field's text is given up; another program's
// is never touched. The end of the process gives up the rest (X does).
void GiveUpSelectionWhenHidden(QLineEdit* field);

} // namespace qt
