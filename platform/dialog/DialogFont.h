#pragma once
// The font of a dialog built from a template.
#include <QFont>

class QString;

namespace res {
struct DialogTemplate;
}

// The template's font when it sets one (8 points when it gives no size),
// else the application's.
QFont DialogFont(const res::DialogTemplate& tpl);

// The font a template names (its family stays the template's name), drawn in
// the face that name stands for in Latin text whatever the user's language.
// Left to itself, fontconfig ranks the language's own face (a CJK face under
// Japanese or Chinese) above the faces a missing name such as "MS Sans Serif"
// maps to, and the dialog takes that face whole: other widths, other base
// units, clipped texts. Named explicitly, the face keeps its metrics and Qt
// falls back glyph by glyph for scripts it lacks.
QFont DialogTemplateFont(const QString& faceName, int pointSize);
