#pragma once

// The Qt controls a form dialog's header names as members, declared here once so that the
// header does not pull in their definitions.
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
