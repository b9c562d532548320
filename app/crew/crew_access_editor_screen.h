#pragma once

#include "app/core/json_value.h"
#include "app/crew/crew_access_form.h"

#include <QMetaType>
#include <QSet>
#include <QWidget>
#include <map>

#include <qcoro/qcorotask.h>

class QPushButton;

namespace pelorin {

class CentredList;
class NauticalAppBar;
class Switch;

// "Role & permissions": who, which position and which switches, for a new invitation, an
// invitation or a member. Save sends the form straight to the crew function and pops the page
// with the form saved; a refusal keeps the page and its values and marks the field it names,
// and an invitation answered meanwhile is marked on its e-mail with what became of it. Leaving
// it otherwise pops with nothing.
class CrewAccessEditorScreen : public QWidget {
    Q_OBJECT
public:
    CrewAccessEditorScreen(JsonValue boatId, CrewAccessForm form, QWidget* parent = nullptr);

    const CrewAccessForm& form() const { return m_form; }
    QCoro::Task<> save();

private:
    void rebuild();
    void addField(QWidget* canvas, const QString& objectName, const QString& label, QString CrewAccessForm::*value,
                  int maxLength, bool editable);
    void addTitleChoice(QWidget* canvas);
    void addModuleSections(QWidget* canvas);
    Switch* addSwitch(QWidget* parent, const QString& key, const QString& label);
    void showSwitches();

    JsonValue m_boatId;
    CrewAccessForm m_form;
    NauticalAppBar* m_bar = nullptr;
    CentredList* m_list = nullptr;
    QPushButton* m_saveButton = nullptr;
    std::map<QString, Switch*> m_switches;
    QSet<QString> m_openModules{QStringLiteral("maintenance")};
    bool m_saving = false;
};

} // namespace pelorin

Q_DECLARE_METATYPE(pelorin::CrewAccessForm)
