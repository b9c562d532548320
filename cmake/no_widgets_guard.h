#pragma once
// Opens the precompiled header of every logic file of the application library: claiming the
// Qt Widgets global header as already seen makes any widget header that follows fail to
// compile, so rules never end up depending on widgets.
#define QTWIDGETSGLOBAL_H
