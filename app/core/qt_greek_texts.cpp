/*
 * Answers Qt's requests for its own interface texts with Greek from a fixed list of pairs. The
 * list becomes a hash on the first lookup, and translate() searches that hash by context and exact
 * English text. LanguageController's changed signal drives follow(), which installs the translator
 * in the application when the language turns Greek and removes it when it turns to another. Qt
 * consults only installed translators, so translate() itself does not check the language.
 */
#include "app/core/qt_greek_texts.h"

#include "app/core/language_controller.h"

#include <QCoreApplication>
#include <QHash>

namespace pelorin {

namespace {

// One pair of the list. The pointers refer to string literals, which live as long as the program,
// so an entry owns nothing and the list can be constexpr.
struct QtGreekText {
    // The Qt class that asks for the text. The same English may need an entry under several
    // contexts, as "Delete" has under QLineEdit, QWidgetTextControl and QFileDialog.
    const char* context;
    // Matched character for character: "&Open" under QFileDialog and "Open" under QPlatformTheme
    // are separate entries, and a missing ampersand, colon or trailing space means no match.
    const char* english;
    // UTF-8. A %1 must be kept, since Qt puts the file name in after the lookup; the ampersand
    // marks the Greek accelerator letter.
    const char* greek;
};

// Qt's English as Qt spells it (accelerators and place holders included) and our Greek.
constexpr QtGreekText kQtGreekTexts[] = {
    {"QPlatformTheme", "OK", "OK"},
    {"QPlatformTheme", "Cancel", "Ακύρωση"},
    {"QPlatformTheme", "Save", "Αποθήκευση"},
    {"QPlatformTheme", "Save All", "Αποθήκευση όλων"},
    {"QPlatformTheme", "Open", "Άνοιγμα"},
    {"QPlatformTheme", "Close", "Κλείσιμο"},
    {"QPlatformTheme", "&Yes", "&Ναι"},
    {"QPlatformTheme", "Yes to &All", "Ναι σε &όλα"},
    {"QPlatformTheme", "&No", "Ό&χι"},
    {"QPlatformTheme", "N&o to All", "Όχι σε ό&λα"},
    {"QPlatformTheme", "Discard", "Απόρριψη"},
    {"QPlatformTheme", "Apply", "Εφαρμογή"},
    {"QPlatformTheme", "Reset", "Επαναφορά"},
    {"QPlatformTheme", "Restore Defaults", "Επαναφορά προεπιλογών"},
    {"QPlatformTheme", "Help", "Βοήθεια"},
    {"QPlatformTheme", "Abort", "Διακοπή"},
    {"QPlatformTheme", "Retry", "Επανάληψη"},
    {"QPlatformTheme", "Ignore", "Παράβλεψη"},
    {"QMessageBox", "Show Details...", "Εμφάνιση λεπτομερειών..."},
    {"QMessageBox", "Hide Details...", "Απόκρυψη λεπτομερειών..."},
    // The edit menu of one-line and multi-line text fields.
    {"QLineEdit", "&Undo", "&Αναίρεση"},
    {"QLineEdit", "&Redo", "Ε&πανάληψη"},
    {"QLineEdit", "Cu&t", "Απο&κοπή"},
    {"QLineEdit", "&Copy", "Α&ντιγραφή"},
    {"QLineEdit", "&Paste", "&Επικόλληση"},
    {"QLineEdit", "Delete", "Διαγραφή"},
    {"QLineEdit", "Select All", "Επιλογή όλων"},
    {"QWidgetTextControl", "&Undo", "&Αναίρεση"},
    {"QWidgetTextControl", "&Redo", "Ε&πανάληψη"},
    {"QWidgetTextControl", "Cu&t", "Απο&κοπή"},
    {"QWidgetTextControl", "&Copy", "Α&ντιγραφή"},
    {"QWidgetTextControl", "&Paste", "&Επικόλληση"},
    {"QWidgetTextControl", "Delete", "Διαγραφή"},
    {"QWidgetTextControl", "Select All", "Επιλογή όλων"},
    // The file dialog.
    {"QFileDialog", "Look in:", "Αναζήτηση σε:"},
    {"QFileDialog", "File &name:", "Ό&νομα αρχείου:"},
    {"QFileDialog", "Files of type:", "Αρχεία τύπου:"},
    {"QFileDialog", "Directory:", "Φάκελος:"},
    {"QFileDialog", "&Open", "Άν&οιγμα"},
    {"QFileDialog", "&Save", "Απο&θήκευση"},
    {"QFileDialog", "&Choose", "Ε&πιλογή"},
    {"QFileDialog", "Back", "Πίσω"},
    {"QFileDialog", "Forward", "Εμπρός"},
    {"QFileDialog", "Parent Directory", "Γονικός φάκελος"},
    {"QFileDialog", "Go back", "Μετάβαση πίσω"},
    {"QFileDialog", "Go forward", "Μετάβαση εμπρός"},
    {"QFileDialog", "Go to the parent directory", "Μετάβαση στον γονικό φάκελο"},
    {"QFileDialog", "Create New Folder", "Δημιουργία νέου φακέλου"},
    {"QFileDialog", "Create a New Folder", "Δημιουργία νέου φακέλου"},
    {"QFileDialog", "List View", "Προβολή λίστας"},
    {"QFileDialog", "Detail View", "Προβολή λεπτομερειών"},
    {"QFileDialog", "Change to list view mode", "Αλλαγή σε προβολή λίστας"},
    {"QFileDialog", "Change to detail view mode", "Αλλαγή σε προβολή λεπτομερειών"},
    {"QFileDialog", "Sidebar", "Πλευρική στήλη"},
    {"QFileDialog", "List of places and bookmarks", "Τοποθεσίες και σελιδοδείκτες"},
    {"QFileDialog", "All Files (*)", "Όλα τα αρχεία (*)"},
    {"QFileDialog", "Directories", "Φάκελοι"},
    {"QFileDialog", "Files", "Αρχεία"},
    {"QFileDialog", "&Rename", "Μετο&νομασία"},
    {"QFileDialog", "&Delete", "&Διαγραφή"},
    {"QFileDialog", "Delete", "Διαγραφή"},
    {"QFileDialog", "Show &hidden files", "Εμφάνιση &κρυφών αρχείων"},
    {"QFileDialog", "&New Folder", "Νέος &φάκελος"},
    {"QFileDialog", "New Folder", "Νέος φάκελος"},
    {"QFileDialog", "Show ", "Εμφάνιση "},
    {"QFileDialog", "%1 already exists.\nDo you want to replace it?", "Το %1 υπάρχει ήδη.\nΝα αντικατασταθεί;"},
    {"QFileDialog", "%1\nFile not found.\nPlease verify the correct file name was given.",
     "%1\nΤο αρχείο δεν βρέθηκε.\nΈλεγξε ότι το όνομα του αρχείου είναι σωστό."},
    {"QFileDialog", "Are you sure you want to delete '%1'?", "Σίγουρα θέλεις να διαγράψεις το «%1»;"},
    {"QFileSystemModel", "Name", "Όνομα"},
    {"QFileSystemModel", "Size", "Μέγεθος"},
    {"QFileSystemModel", "Type", "Τύπος"},
    {"QFileSystemModel", "Date Modified", "Τροποποίηση"},
    {"QFileSystemModel", "Computer", "Υπολογιστής"},
    {"QAbstractFileIconProvider", "Folder", "Φάκελος"},
    {"QAbstractFileIconProvider", "Drive", "Μονάδα δίσκου"},
    // The print dialog.
    {"QPrintDialog", "Print", "Εκτύπωση"},
    {"QPrintDialog", "&Print", "&Εκτύπωση"},
    {"QPrintDialog", "&Options >>", "&Επιλογές >>"},
    {"QPrintDialog", "&Options <<", "&Επιλογές <<"},
    {"QPrintDialog", "All Pages", "Όλες οι σελίδες"},
    {"QPrintDialog", "Odd Pages", "Μονές σελίδες"},
    {"QPrintDialog", "Even Pages", "Ζυγές σελίδες"},
    {"QPrintDialog", "Local file", "Τοπικό αρχείο"},
    {"QPrintDialog", "Print to File (PDF)", "Εκτύπωση σε αρχείο (PDF)"},
    {"QPrintDialog", "Write PDF file", "Εγγραφή αρχείου PDF"},
    {"QPrintWidget", "Printer", "Εκτυπωτής"},
    {"QPrintWidget", "&Name:", "Ό&νομα:"},
    {"QPrintWidget", "P&roperties", "Ι&διότητες"},
    {"QPrintWidget", "Location:", "Τοποθεσία:"},
    {"QPrintWidget", "Preview", "Προεπισκόπηση"},
    {"QPrintWidget", "Type:", "Τύπος:"},
    {"QPrintWidget", "Output &file:", "Αρχείο ε&ξόδου:"},
    {"QPrintSettingsOutput", "Copies", "Αντίγραφα"},
    {"QPrintSettingsOutput", "Copies:", "Αντίγραφα:"},
    {"QPrintSettingsOutput", "Collate", "Συρραφή"},
    {"QPrintSettingsOutput", "Reverse", "Αντίστροφη σειρά"},
    {"QPrintSettingsOutput", "Options", "Επιλογές"},
    {"QPrintSettingsOutput", "Output Settings", "Ρυθμίσεις εξόδου"},
    {"QPrintSettingsOutput", "Print range", "Εύρος εκτύπωσης"},
    {"QPrintSettingsOutput", "Print all", "Εκτύπωση όλων"},
    {"QPrintSettingsOutput", "Pages from", "Σελίδες από"},
    {"QPrintSettingsOutput", "to", "έως"},
    {"QPrintSettingsOutput", "Pages", "Σελίδες"},
    {"QPrintSettingsOutput", "Current Page", "Τρέχουσα σελίδα"},
    {"QPrintSettingsOutput", "Selection", "Επιλογή"},
    {"QPrintSettingsOutput", "Page Set:", "Σύνολο σελίδων:"},
    {"QPrintSettingsOutput", "Color Mode", "Χρώμα"},
    {"QPrintSettingsOutput", "Color", "Έγχρωμη"},
    {"QPrintSettingsOutput", "Grayscale", "Κλίμακα του γκρι"},
    {"QPrintSettingsOutput", "Double Sided Printing", "Εκτύπωση διπλής όψης"},
    {"QPrintSettingsOutput", "Off", "Όχι"},
    {"QPrintSettingsOutput", "Long side binding", "Δέσιμο στη μεγάλη πλευρά"},
    {"QPrintSettingsOutput", "Short side binding", "Δέσιμο στη μικρή πλευρά"},
    {"QPrintSettingsOutput",
     "Specify pages or ranges separated by commas. Ranges are specified by two numbers separated by a hyphen. E.g: "
     "3,5-7,9 prints pages 3, 5, 6, 7 and 9.",
     "Γράψε σελίδες ή περιοχές σελίδων χωρισμένες με κόμματα· μια περιοχή είναι δύο αριθμοί με παύλα ανάμεσα. "
     "Π.χ. 3,5-7,9 εκτυπώνει τις σελίδες 3, 5, 6, 7 και 9."},
    {"QTabBar", "Scroll Left", "Κύλιση αριστερά"},
    {"QTabBar", "Scroll Right", "Κύλιση δεξιά"},
};

// Joins context and English into one hash key, used both to fill the table and to search it, so
// the two cannot drift apart. The context stands first and is a class name without a line break,
// so the first break ends it even where the English has breaks of its own. "QLineEdit" with
// "Delete" gives "QLineEdit", a break, "Delete", which differs from the key under QFileDialog.
QString qtGreekKey(const char* context, const char* english)
{
    return QLatin1String(context) + QLatin1Char('\n') + QString::fromUtf8(english);
}

// The pairs as a hash, so that a lookup need not walk the whole list each time Qt asks for a text.
const QHash<QString, QString>& qtGreekTable()
{
    // Filled by the first caller and const from then on; C++ runs this initialiser once even if
    // several threads arrive together.
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> all;
        // A context and English pair listed twice would keep the later Greek, because insert
        // replaces the value of an existing key.
        for (const QtGreekText& text : kQtGreekTexts)
            all.insert(qtGreekKey(text.context, text.english), QString::fromUtf8(text.greek));
        return all;
    }();
    return table;
}

} // namespace

// Connecting alone would miss the language already set, since the signal tells only of later
// changes; the direct call to follow() covers it.
QtGreekTexts::QtGreekTexts(QObject* parent) : QTranslator(parent)
{
    connect(&LanguageController::instance(), &LanguageController::changed, this, &QtGreekTexts::follow);
    follow();
}

// Finds the Greek by context and source text alone. The disambiguation and the count are ignored,
// so one pair serves each variant of a text and there are no plural forms. For "QFileDialog" and
// "Back" it returns "Πίσω"; for a text not in the list it returns a null string.
QString QtGreekTexts::translate(const char* context, const char* sourceText, const char*, int) const
{
    // Without both parts there is no key to build; the null string returned here means the same as
    // a missing pair.
    if (!context || !sourceText)
        return {};
    // The default value is a null string, not merely an empty one: Qt takes null as "not
    // translated" and goes on to other translators, then to its own English.
    return qtGreekTable().value(qtGreekKey(context, sourceText));
}

// Brings the installed state in line with the language. m_installed records what Qt reports rather
// than what was asked: a failed install leaves it false, so the next language change to Greek
// tries again, and a failed removal leaves it true.
void QtGreekTexts::follow()
{
    // An exact comparison: only the bare code "el" counts as Greek, not one with a region added.
    const bool greek = LanguageController::instance().language() == QLatin1String("el");
    // A change between two languages other than Greek ends here, as does a repeated signal for
    // Greek, so the translator is not installed twice and widgets are not told of a change for
    // nothing.
    if (greek == m_installed)
        return;
    // Either call sends every widget a language change: Qt's own texts are set again at once.
    m_installed = greek ? QCoreApplication::installTranslator(this) : !QCoreApplication::removeTranslator(this);
}

} // namespace pelorin
