/*
 * Checks the guidance texts of the medical catalogue: first the reader of the tab-separated
 * format, then the texts as they stand in the table after the catalogue is written. The table
 * tests go from counts to the sections each item fills, then to the form, language and numbers of
 * the texts, the keyword lists and the exact wording of three items. They share one list of
 * section letters and column names, to which _el and _en are added. The last test opens one
 * database file twice, to show that opening brings changed or emptied texts back.
 */
#include "app/core/errors.h"
#include "app/store/database.h"
#include "app/store/database_opener.h"
#include "app/store/medical_catalogue.h"
#include "app/store/medical_guidance_texts.h"
#include "app/store/schema_boat_tables.h"
#include "tests/app/store/store_test.h"
#include "tests/support/qt_printers.h"

#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// Section letters: description, first aid, warnings, recognition, treatment, reassessment,
// monitoring, evacuation.
struct GuidanceTextSection {
    // Used in the strings of sections per item further down. R is recognition, so reassessment
    // goes by A.
    char letter;
    // The column name without its language: 'warnings' is read as warnings_el and warnings_en.
    const char* pair;
};
constexpr GuidanceTextSection guidanceTextSections[] = {
    {'D', "description"}, {'F', "first_aid"},    {'W', "warnings"},   {'R', "recognition"},
    {'T', "treatment"},   {'A', "reassessment"}, {'M', "monitoring"}, {'E', "evacuation"},
};

// No call for the texts is needed here: writeMedicalCatalogue() stores them along with the items.
// Only the catalogue table is created, as these tests use no kit items.
Database guidanceTextsDatabase()
{
    Database db = Database::openInMemory();
    SchemaBoatTables::createMedicalCatalogTable(db);
    writeMedicalCatalogue(db);
    return db;
}

// Covers the Greek block and the extended block of accented letters. One match is enough to call a
// text Greek, and an English text must have none, which also finds a Greek letter that looks like
// a Latin one.
const QRegularExpression guidanceGreekLetter(QStringLiteral("[\u0370-\u03FF\u1F00-\u1FFF]"));

// Gives the digit runs of a text, sorted, so that both languages can place their numbers in a
// different order. '0,5 mg = 0,5 mL' and '0.5 mg = 0.5 mL' both give 0, 0, 5, 5, so the decimal
// sign makes no difference. Repeats are kept, so a number named twice in one language and once in
// the other is a mismatch. The sort is by text, which puts 10 before 5, but it is the same on both
// sides.
QStringList guidanceNumbers(const QString& text)
{
    QStringList numbers;
    for (const auto& match : QRegularExpression(QStringLiteral("[0-9]+")).globalMatch(text))
        numbers << match.captured();
    numbers.sort();
    return numbers;
}

} // namespace

TEST(MedicalGuidanceTextsFile, ReadsCellsAndRefusesMalformedLinesByNumber)
{
    // The heading and the empty line are passed over. Each other line holds a code, a column and a
    // text split by tabs, and the two M2 lines end up in one entry, so three cells give two codes.
    const MedicalGuidanceTexts texts("# heading\n\nM2\tdescription_el\tΚείμενο\nM2\tdescription_en\tText\n"
                                     "Y1\tsearch_keywords\ta, b\n");
    ASSERT_EQ(texts.byCode().size(), 2u);
    // Has to stop the test on failure, since the next lines use the pointer.
    ASSERT_NE(texts.find("M2"), nullptr);
    EXPECT_STREQ(texts.find("M2")->descriptionEl, "Κείμενο");
    EXPECT_STREQ(texts.find("M2")->descriptionEn, "Text");
    // A cell the file does not give is null, not an empty string; a code it does not give has no
    // entry at all.
    EXPECT_EQ(texts.find("M2")->warningsEl, nullptr);
    EXPECT_STREQ(texts.find("Y1")->searchKeywords, "a, b");
    EXPECT_EQ(texts.find("M3"), nullptr);

    struct Case {
        const char* file;
        const char* refusal;
    };
    const Case cases[] = {
        {"M2\tdescription_el", "line 1: expected code, column and text"},
        {"M2 description_el text", "line 1: expected code, column and text"},
        {"M2\tdescription_el\ta\tb", "line 1: expected code, column and text"},
        {"\n# c\nM2\tdescription_gr\ttext", "line 3: unknown column"},
        {"\tdescription_el\ttext", "line 1: no code"},
        {"M2\tdescription_el\t", "line 1: no text"},
        {"M2\twarnings_en\tone\nM2\twarnings_en\ttwo\n", "line 2: repeated cell"},
        {"M2\twarnings_en\tone\r\n", "line 1: carriage return"},
    };
    for (const Case& c : cases) {
        // The message is checked too, so the exception is caught here. ADD_FAILURE lets the
        // remaining cases run when a malformed text is accepted.
        try {
            MedicalGuidanceTexts refused(c.file);
            ADD_FAILURE() << "accepted: " << c.file;
        } catch (const FormatError& error) {
            EXPECT_TRUE(error.message().contains(QLatin1String(c.refusal))) << error.message().toStdString();
        }
    }
}

TEST(MedicalGuidanceTextsFile, FilledCellsPerCategoryAndColumn)
{
    Database db = guidanceTextsDatabase();
    // How many rows of each category have the column filled. One count serves both languages, so a
    // text with only one translation breaks the _el or the _en check.
    struct Case {
        const char* column;
        int medicines;
        int supplies;
        int antidotes;
    };
    // Against 45 medicines, 50 supplies and 32 antidotes, the 49 and 31 descriptions mean that one
    // supply and one antidote have none: Y37 and A34 in the next test.
    const Case cases[] = {
        {"description", 45, 49, 31}, {"first_aid", 45, 16, 3},  {"warnings", 45, 45, 31},
        {"recognition", 45, 19, 7},  {"treatment", 45, 46, 31}, {"reassessment", 45, 23, 9},
        {"monitoring", 45, 15, 9},   {"evacuation", 45, 8, 0},  {"search_keywords", 45, 0, 0},
    };
    for (const Case& c : cases) {
        const QString pair = QString::fromLatin1(c.column);
        const QStringList columns = pair == "search_keywords" ? QStringList{pair}
                                                              : QStringList{pair + "_el", pair + "_en"};
        for (const QString& column : columns) {
            const QMap<QString, int> expected = {
                {"medicines", c.medicines}, {"medical_supplies", c.supplies}, {"antidotes", c.antidotes}};
            for (auto category = expected.begin(); category != expected.end(); ++category) {
                // A column name cannot be a bound parameter, so it is put into the text from the
                // fixed list above, while the category is bound.
                const int filled
                    = db.scalar(
                            QStringLiteral("SELECT COUNT(*) FROM medical_catalog WHERE category = ? AND %1 IS NOT NULL")
                                .arg(column),
                            {category.key()})
                          .toInt();
                EXPECT_EQ(filled, category.value()) << column.toStdString() << " " << category.key().toStdString();
            }
        }
    }
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM medical_catalog").toInt(), 127);
}

TEST(MedicalGuidanceTextsFile, EachItemFillsExactlyTheSectionsOfItsKindInBothLanguages)
{
    Database db = guidanceTextsDatabase();
    // Every medicine fills all eight sections and its keywords; supplies and antidotes only these.
    const QMap<QString, QString> lettersByCode = {
        {"Y1", "DFRTAMEW"}, {"Y2", "DFRTAMEW"}, {"Y3", "DFRTAMEW"}, {"Y4", "DFRTAMEW"}, {"Y5", "DFRTAMEW"},
        {"Y6", "DFRTAMEW"}, {"Y7", "DFRTAMW"},  {"Y8", "DFRTAMW"},  {"Y10", "DFRTAMW"}, {"Y11", "DFRTAMEW"},
        {"Y12", "DFRTAMW"}, {"Y13", "DFRTAW"},  {"Y14", "DFTAW"},   {"Y15", "DFRTAW"},  {"Y16", "DRTAW"},
        {"Y17", "DRTAW"},   {"Y19", "DTAW"},    {"Y21", "DTAW"},    {"Y22", "DFTA"},    {"Y23", "DTW"},
        {"Y24", "DFW"},     {"Y25", "DTW"},     {"Y26", "DTW"},     {"Y27", "DTW"},     {"Y29", "DTW"},
        {"Y32", "DTW"},     {"Y34", "DTA"},     {"Y36", "DTW"},     {"Y37", ""},        {"Y38", "DTA"},
        {"Y39", "DRME"},    {"Y40", "DW"},      {"Y41", "DTW"},     {"Y42", "DRTW"},    {"Y44", "DTMW"},
        {"Y45", "DTW"},     {"Y46", "DTAW"},    {"Y48", "DTW"},     {"Y49", "DTW"},     {"Y50", "DTW"},
        {"Y51", "DTW"},     {"Y52", "DTW"},     {"Y54", "DTW"},     {"Y55", "DTW"},     {"Y57", "DTW"},
        {"Y60", "DRTAW"},   {"Y61", "DRTMW"},   {"Y62", "DTMW"},    {"Y64", "DTW"},     {"Y65", "DTW"},
        {"A2", "DTW"},      {"A3", "DTW"},      {"A4", "DRTMW"},    {"A5", "DTW"},      {"A6", "DFTW"},
        {"A7", "DTMW"},     {"A9", "DRTW"},     {"A10", "DFTMW"},   {"A11", "DTW"},     {"A12", "DTW"},
        {"A15", "DTW"},     {"A17", "DTMW"},    {"A18", "DFTAW"},   {"A19", "DTMW"},    {"A20", "DTW"},
        {"A22", "DTMW"},    {"A23", "DTMW"},    {"A24", "DRTAW"},   {"A25", "DRTAW"},   {"A26", "DRTAW"},
        {"A27", "DRTAW"},   {"A28", "DTAW"},    {"A29", "DTMW"},    {"A30", "DTW"},     {"A31", "DTMW"},
        {"A32", "DRTAW"},   {"A33", "DTAW"},    {"A34", ""},        {"A35", "DTAW"},    {"A38", "DTW"},
        {"A39", "DTW"},     {"A40", "DTW"},
    };
    int checked = 0;
    for (const Row& row : db.query("SELECT * FROM medical_catalog ORDER BY id")) {
        const QString code = row["code"].toText();
        const bool medicine = row["category"].toText() == "medicines";
        // Y37 and A34 are in the map with an empty string, meaning no sections. value() would give
        // the same for a code that is not in the map, so such a code is stopped here first.
        ASSERT_TRUE(medicine || lettersByCode.contains(code)) << code.toStdString();
        const QString letters = medicine ? QStringLiteral("DFWRTAME") : lettersByCode.value(code);
        for (const GuidanceTextSection& section : guidanceTextSections) {
            // The order of the letters does not matter. Y14 has DFTAW: description, first aid,
            // treatment, reassessment and warnings must be filled, and recognition, monitoring and
            // evacuation must be NULL, in both languages.
            const bool wanted = letters.contains(QLatin1Char(section.letter));
            const QString pair = QString::fromLatin1(section.pair);
            // Comparing two booleans checks both directions, a missing text as well as one that
            // should not be there.
            EXPECT_EQ(!row[pair + "_el"].isNull(), wanted) << code.toStdString() << " " << section.pair << "_el";
            EXPECT_EQ(!row[pair + "_en"].isNull(), wanted) << code.toStdString() << " " << section.pair << "_en";
        }
        EXPECT_EQ(!row["search_keywords"].isNull(), medicine) << code.toStdString();
        ++checked;
    }
    EXPECT_EQ(checked, 127);
}

TEST(MedicalGuidanceTextsFile, EveryTextIsOneBoundedParagraphInItsOwnLanguage)
{
    Database db = guidanceTextsDatabase();
    int texts = 0;
    for (const Row& row : db.query("SELECT * FROM medical_catalog ORDER BY id")) {
        const std::string code = row["code"].toText().toStdString();
        for (const GuidanceTextSection& section : guidanceTextSections) {
            const QString greek = row[QString::fromLatin1(section.pair) + "_el"].toText();
            const QString english = row[QString::fromLatin1(section.pair) + "_en"].toText();
            // Passes over a section only when both languages are empty. With one side filled the
            // loop below goes on, and the empty side fails the lower length limit.
            if (greek.isEmpty() && english.isEmpty())
                continue;
            for (const QString& text : {greek, english}) {
                // size() counts UTF-16 units, so a Greek letter here counts as one, as a Latin one
                // does, although it takes two bytes or more in UTF-8.
                EXPECT_GE(text.size(), 48) << code << " " << section.pair << ": " << text.toStdString();
                EXPECT_LE(text.size(), 388) << code << " " << section.pair << ": " << text.toStdString();
                EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("[\\r\\n\\t\\x{2028}\\x{2029}]"))))
                    << code << " " << section.pair;
                EXPECT_EQ(text, text.trimmed()) << code << " " << section.pair;
                EXPECT_EQ(text.indexOf(QStringLiteral("  ")), -1) << code << " " << section.pair;
                ++texts;
            }
            EXPECT_TRUE(greek.contains(guidanceGreekLetter)) << code << " " << section.pair << "_el";
            EXPECT_FALSE(english.contains(guidanceGreekLetter))
                << code << " " << section.pair << "_en: " << english.toStdString();
            // A number in one language and not the other is a pair that says different things.
            // The Greek first aid of the adrenaline row names the emergency number; the English
            // one says "emergency services".
            if (!(code == "M1" && std::string_view(section.pair) == "first_aid")) {
                // For the M1 treatment both sides give the same list, with the 1 and 1000 of
                // '1:1000' among them, though the decimal signs differ.
                EXPECT_EQ(guidanceNumbers(greek), guidanceNumbers(english)) << code << " " << section.pair;
            }
        }
    }
    // Eight pairs for each of the 45 medicines, plus the 221 and 121 pairs of supplies and antidotes.
    EXPECT_EQ(texts, (45 * 8 + 221 + 121) * 2);
}

TEST(MedicalGuidanceTextsFile, EveryMedicineListsGreekKeywordsBeforeEnglishOnes)
{
    Database db = guidanceTextsDatabase();
    const Rows medicines = db.query(
        "SELECT code, search_keywords FROM medical_catalog WHERE category = 'medicines' ORDER BY id");
    ASSERT_EQ(medicines.size(), 45u);
    for (const Row& row : medicines) {
        const std::string code = row["code"].toText().toStdString();
        const QString keywords = row["search_keywords"].toText();
        EXPECT_GE(keywords.size(), 48) << code;
        EXPECT_LE(keywords.size(), 388) << code;
        // Holds the terms in lower case, so two that differ only in case count as a repeat.
        QSet<QString> seen;
        int greek = 0;
        int english = 0;
        for (const QString& term : keywords.split(QLatin1Char(','))) {
            // greek + english is the number of terms done so far. Splitting 'a, b' at the comma
            // gives 'a' and ' b', so the first term must have no leading space and each later one
            // must have one.
            EXPECT_EQ(term.left(1) == " ", greek + english > 0) << code << ": terms are split by \", \"";
            const QString trimmed = term.trimmed();
            EXPECT_FALSE(trimmed.isEmpty()) << code;
            EXPECT_FALSE(seen.contains(trimmed.toLower())) << code << " repeats " << trimmed.toStdString();
            seen.insert(trimmed.toLower());
            // One Greek letter makes the term Greek, so a term that mixes both scripts counts as
            // Greek and must come before the English ones.
            if (trimmed.contains(guidanceGreekLetter)) {
                EXPECT_EQ(english, 0) << code << ": Greek term after an English one: " << trimmed.toStdString();
                ++greek;
            } else {
                ++english;
            }
        }
        EXPECT_GE(greek, 2) << code;
        EXPECT_GE(english, 2) << code;
    }
}

TEST(MedicalGuidanceTextsFile, TheThreeGivenItemsAreStoredByteForByte)
{
    struct Case {
        const char* code;
        const char* column;
        const char* text;
    };
    // The texts are compared in full with the stored ones, so a change of one letter or
    // punctuation mark in the catalogue needs the same change here. Sections that are not listed
    // for Y13 and A24 are empty in the table, which the test of sections checks.
    const Case cases[]
        = {
            {"M1", "description_el",
             "Χρησιμοποιείται στην επείγουσα αντιμετώπιση σοβαρής αλλεργικής αντίδρασης (αναφυλαξίας)."},
            {"M1", "description_en", "Used in the emergency treatment of severe allergic reactions (anaphylaxis)."},
            {"M1", "search_keywords",
             "αδρεναλίνη, αναφυλαξία, αναφυλακτικό σοκ, σοβαρή αλλεργική αντίδραση, δύσπνοια, πρήξιμο, adrenaline, epinephrine, anaphylaxis, allergic reaction"},
            {"M1", "first_aid_el",
             "Κάλεσε άμεσα το 112 και ανέφερε πιθανή αναφυλαξία. Κράτησε το άτομο ξαπλωμένο. Αν δυσκολεύεται να αναπνεύσει, μπορεί να ανασηκωθεί προσεκτικά χωρίς απότομη αλλαγή θέσης. Μην το αφήσεις να σηκωθεί ή να περπατήσει."},
            {"M1", "first_aid_en",
             "Call emergency services immediately and report suspected anaphylaxis. Keep the person lying down. If breathing is difficult, they may be carefully propped up without a sudden change of position. Do not allow them to stand or walk."},
            {"M1", "warnings_el",
             "Μην αφήσεις το άτομο να σηκωθεί ή να περπατήσει, ακόμη κι αν αισθανθεί καλύτερα. Η ενδοφλέβια χορήγηση αδρεναλίνης πρέπει να γίνεται μόνο από κατάλληλα εκπαιδευμένο και έμπειρο επαγγελματία υγείας."},
            {"M1", "warnings_en",
             "Do not allow the person to stand or walk, even if they feel better. Intravenous adrenaline should only be administered by an appropriately trained and experienced healthcare professional."},
            {"M1", "recognition_el",
             "Υποψιάσου αναφυλαξία όταν υπάρχει ξαφνική επιδείνωση με δυσκολία στην αναπνοή, συριγμό, πρήξιμο γλώσσας ή λαιμού, βραχνάδα, ζάλη, κατάρρευση ή απώλεια συνείδησης. Μπορεί να υπάρχουν κνίδωση, κοκκίνισμα ή πρήξιμο του δέρματος, αλλά τα δερματικά σημεία μπορεί και να απουσιάζουν."},
            {"M1", "recognition_en",
             "Suspect anaphylaxis when there is sudden deterioration with difficulty breathing, wheezing, swelling of the tongue or throat, hoarse voice, dizziness, collapse or loss of consciousness. Hives, flushing or skin swelling may occur, but skin signs may also be absent."},
            {"M1", "treatment_el",
             "Ενήλικας ή άτομο άνω των 12 ετών: εφόσον το διαθέσιμο σκεύασμα είναι αδρεναλίνη 1 mg/mL (1:1000), χορήγησε 0,5 mg = 0,5 mL ενδομυϊκά (IM) στο έξω-πλάγιο μέσο τμήμα του μηρού. Κράτησε τον ασθενή ξαπλωμένο. Αν δυσκολεύεται να αναπνεύσει, μπορεί να ανασηκωθεί προσεκτικά. Χορήγησε οξυγόνο εφόσον είναι διαθέσιμο και παρακολούθησε συνεχώς αεραγωγό, αναπνοή, κυκλοφορία και επίπεδο συνείδησης."},
            {"M1", "treatment_en",
             "Adult or person over 12 years: if the available preparation is adrenaline 1 mg/mL (1:1000), give 0.5 mg = 0.5 mL intramuscularly (IM) into the anterolateral mid-thigh. Keep the patient lying down. If breathing is difficult, they may be carefully propped up. Give oxygen if available and continuously monitor airway, breathing, circulation and level of consciousness."},
            {"M1", "reassessment_el", "Επανεκτίμησε μετά από 5 λεπτά. Αν εξακολουθούν να υπάρχουν απειλητικά προβλήματα στον αεραγωγό, την αναπνοή ή την κυκλοφορία, επανάλαβε την ίδια ενδομυϊκή δόση αδρεναλίνης. Συνέχισε την επανεκτίμηση και την παρακολούθηση του ασθενούς."},
            {"M1", "reassessment_en",
             "Reassess after 5 minutes. If life-threatening airway, breathing or circulation problems persist, repeat the same intramuscular dose of adrenaline. Continue reassessment and monitoring of the patient."},
            {"M1", "monitoring_el",
             "Παρακολούθησε συνεχώς αεραγωγό, αναπνοή, σφυγμό, επίπεδο συνείδησης και γενική κατάσταση. Αν υπάρχει διαθέσιμος εξοπλισμός, κατέγραψε οξυγόνωση, αρτηριακή πίεση και καρδιακή συχνότητα. Μην αφήνεις τον ασθενή μόνο του, ακόμη και αν παρουσιάσει βελτίωση."},
            {"M1", "monitoring_en",
             "Continuously monitor airway, breathing, pulse, level of consciousness and overall condition. If equipment is available, record oxygen saturation, blood pressure and heart rate. Do not leave the patient alone, even if they appear to improve."},
            {"M1", "evacuation_el",
             "Ζήτησε το συντομότερο δυνατό ιατρική συμβουλή μέσω των διαθέσιμων μέσων επικοινωνίας του σκάφους και ενημέρωσε ότι πρόκειται για πιθανή αναφυλαξία. Δώσε θέση σκάφους, κατάσταση ασθενούς, ώρα έναρξης συμπτωμάτων, αδρεναλίνη που χορηγήθηκε και ώρες των δόσεων. Οργάνωσε την ταχύτερη ασφαλή μεταφορά ή ιατρική εκκένωση σύμφωνα με τις οδηγίες που θα λάβεις και τις επικρατούσες συνθήκες."},
            {"M1", "evacuation_en",
             "Seek medical advice as soon as possible using the vessels available communications and report suspected anaphylaxis. Provide the vessel position, patient condition, time symptoms began, adrenaline administered and the times of each dose. Arrange the fastest safe transfer or medical evacuation according to the medical advice received and prevailing conditions."},
            {"Y13", "description_el",
             "Γάντια μιας χρήσης για προστασία του διασώστη και του ασθενούς από επαφή με αίμα, σωματικά υγρά και μολυσματικό υλικό."},
            {"Y13", "description_en",
             "Single-use gloves for protecting the rescuer and patient from contact with blood, body fluids and potentially infectious material."},
            {"Y13", "first_aid_el",
             "Φόρεσε καθαρά γάντια πριν από την επαφή και αντικατάστησέ τα αν σκιστούν ή μολυνθούν."},
            {"Y13", "first_aid_en", "Put on clean gloves before contact and replace them if torn or contaminated."},
            {"Y13", "warnings_el",
             "Τα γάντια δεν αντικαθιστούν την υγιεινή των χεριών. Είναι μιας χρήσης και δεν πρέπει να επαναχρησιμοποιούνται."},
            {"Y13", "warnings_en", "Gloves do not replace hand hygiene. They are single use and must not be reused."},
            {"Y13", "recognition_el",
             "Χρησιμοποίησε γάντια όταν υπάρχει πιθανότητα επαφής με αίμα, σωματικά υγρά, τραύματα ή μολυσμένες επιφάνειες."},
            {"Y13", "recognition_en",
             "Use gloves whenever contact with blood, body fluids, wounds or contaminated surfaces is possible."},
            {"Y13", "treatment_el",
             "Αφαίρεσε τα γάντια προσεκτικά χωρίς να αγγίζεις το μολυσμένο εξωτερικό τους μέρος και απόρριψέ τα με ασφάλεια."},
            {"Y13", "treatment_en",
             "Remove gloves carefully without touching the contaminated outer surface and dispose of them safely."},
            {"Y13", "reassessment_el",
             "Μετά την αφαίρεση των γαντιών καθάρισε τα χέρια σύμφωνα με τις κατάλληλες πρακτικές υγιεινής χεριών."},
            {"Y13", "reassessment_en",
             "After removing the gloves, clean your hands according to appropriate hand-hygiene practices."},
            {"A24", "description_el",
             "Εισπνεόμενο βρογχοδιασταλτικό για ανακούφιση αναστρέψιμου βρογχόσπασμου και συριγμού όταν ενδείκνυται."},
            {"A24", "description_en",
             "Inhaled bronchodilator for relief of reversible bronchospasm and wheezing when indicated."},
            {"A24", "warnings_el",
             "Σοβαρή ή επιδεινούμενη αναπνευστική δυσχέρεια απαιτεί άμεση ιατρική ή τηλεϊατρική υποστήριξη και σχεδιασμό επείγουσας διακομιδής."},
            {"A24", "warnings_en",
             "Severe or worsening respiratory distress requires urgent medical or telemedical support and emergency evacuation planning."},
            {"A24", "recognition_el",
             "Μπορεί να χρησιμοποιηθεί όταν υπάρχει συριγμός ή βρογχόσπασμος σύμφωνα με την κλινική εικόνα και την ιατρική καθοδήγηση."},
            {"A24", "recognition_en",
             "May be used when wheezing or bronchospasm is present according to the clinical picture and medical guidance."},
            {"A24", "treatment_el",
             "Χρησιμοποίησε το εισπνεόμενο σκεύασμα σύμφωνα με τον ιατρικό οδηγό του πλοίου, τις οδηγίες του προϊόντος και την ιατρική/τηλεϊατρική καθοδήγηση."},
            {"A24", "treatment_en",
             "Use the inhaled preparation according to the ship medical guide, product instructions and medical/telemedical guidance."},
            {"A24", "reassessment_el", "Επανεκτίμησε αναπνοή, συριγμό και γενική κατάσταση μετά τη χρήση."},
            {"A24", "reassessment_en", "Reassess breathing, wheezing and general condition after use."},
        };
    Database db = guidanceTextsDatabase();
    QMap<QString, int> filled;
    for (const Case& c : cases) {
        const Rows rows = db.query(
            QStringLiteral("SELECT %1 FROM medical_catalog WHERE code = ?").arg(QLatin1String(c.column)),
            {QString::fromLatin1(c.code)});
        ASSERT_EQ(rows.size(), 1u) << c.code;
        // Both sides are plain UTF-8 bytes with no trimming, so an accented letter stored as one
        // character and the same letter built from two count as different.
        EXPECT_EQ(rows.front()[QLatin1String(c.column)].toText().toUtf8(), QByteArray(c.text))
            << c.code << " " << c.column;
        ++filled[QString::fromLatin1(c.code)];
    }
    // Guards the table above against a lost line. M1 has all eight sections in two languages and
    // the keywords, 8 * 2 + 1 = 17; Y13 has six sections, 12; A24 has five, 10.
    EXPECT_EQ(filled, (QMap<QString, int>{{"M1", 17}, {"Y13", 12}, {"A24", 10}}));
    const Row saline = db.query("SELECT name_el, name_en FROM medical_catalog WHERE code = 'M42'").front();
    EXPECT_EQ(saline["name_el"].toText(), QStringLiteral("Φυσιολογικός ορός NaCl 0.9% - Δεξτρόζη 5%"));
    EXPECT_EQ(saline["name_en"].toText(), QStringLiteral("Saline NaCl 0.9% - Dextrose 5%"));
}

class MedicalGuidanceReopenTest : public test::StoreTest { };

TEST_F(MedicalGuidanceReopenTest, OpeningAnExistingFileBringsItsCatalogueTheTexts)
{
    const QString path = filePath("older.db");
    // M1, Y13 and A24 keep their texts, so the second opening meets both emptied and filled rows.
    const QString guidanceNulls = QStringLiteral(
        "UPDATE medical_catalog SET description_el = NULL, description_en = NULL, search_keywords = NULL,"
        " first_aid_el = NULL, first_aid_en = NULL, warnings_el = NULL, warnings_en = NULL, recognition_el = NULL,"
        " recognition_en = NULL, treatment_el = NULL, treatment_en = NULL, reassessment_el = NULL,"
        " reassessment_en = NULL, monitoring_el = NULL, monitoring_en = NULL, evacuation_el = NULL,"
        " evacuation_en = NULL WHERE code NOT IN ('M1', 'Y13', 'A24')");
    Rows written;
    {
        // The first opening creates the file and fills the catalogue, so these rows are the
        // expected result. The block ends before the second opening, which closes this connection
        // and leaves only what is in the file.
        auto db = DatabaseOpener::openFile(path);
        written = db->query("SELECT * FROM medical_catalog ORDER BY id");
        // The catalogue as it was stored before the texts: only the three given items filled.
        db->execute(guidanceNulls);
        // This cell is filled but holds another text. Opening must replace it, so filling only the
        // NULL cells would not be enough.
        db->execute(
            "UPDATE medical_catalog SET warnings_en = 'Outdated warning kept by an older release.' WHERE code = 'Y13'");
        // A kit item that names a catalogue code; bringing the texts back must not touch it.
        db->execute(
            "INSERT INTO medical_items (boat_id, catalog_code, name, category, quantity, created_at, updated_at)"
            " VALUES (1, 'M22', 'Naloxone', 'medicines', 2, 't0', 't0')");
    }
    auto db = DatabaseOpener::openFile(path);
    const Rows reopened = db->query("SELECT * FROM medical_catalog ORDER BY id");
    ASSERT_EQ(reopened.size(), written.size());
    for (size_t i = 0; i < reopened.size(); ++i) {
        Row before = written[i];
        Row after = reopened[i];
        // Rows are matched by their place in id order. The ids themselves are left out, because
        // the rewritten rows may have new ones.
        before.remove(QStringLiteral("id"));
        after.remove(QStringLiteral("id"));
        EXPECT_EQ(after, before) << after["code"].toText().toStdString();
    }
    // 45 + 46 + 31 = 122 are the treatment counts per category from the table above, which shows
    // that the emptied rows were filled again and not compared as empty.
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM medical_catalog WHERE treatment_en IS NOT NULL").toInt(), 45 + 46 + 31);
    EXPECT_EQ(db->scalar("SELECT quantity FROM medical_items WHERE catalog_code = 'M22'").toInt(), 2);
}
