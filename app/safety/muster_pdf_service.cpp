/*
 * Turns a muster plan into a PDF and hands it to the system for sharing. planFor() first flattens
 * the plan, the roster and the built-in guidance into plain strings in one language; document()
 * then lays these out as a run of ReportBlocks inside a MusterPdfFrame, and printPlan() shares the
 * bytes under a cleaned file name. Each block has a height function and a paint function that must
 * agree on margins and wrapping width, or text is cut off or gaps appear. The closures and the
 * frame refer to fonts and plan, which must live until rendering ends.
 */
#include "app/safety/muster_pdf_service.h"

#include "app/core/printing.h"
#include "app/core/texts.h"
#include "app/print/report_document.h"
#include "app/print/report_fonts.h"
#include "app/safety/muster_kinds.h"
#include "app/safety/muster_plan.h"

#include <QPainter>
#include <QPainterPath>
#include <memory>

namespace pelorin {

namespace {

const QColor kMusterNavy(0x10, 0x2F, 0x46);
const QColor kMusterRed(0xC6, 0x28, 0x28);
const QColor kMusterGuidance(0xE8, 0xEE, 0xF2);
constexpr qreal kMusterMargin = 28;
// Used both for measuring the header and for painting it, so a change here moves everything below
// the band in step.
constexpr qreal kMusterBand = 40;
constexpr qreal kMusterPad = 12; // inside a section box
constexpr qreal kMusterBadge = 30;
// Also the least height of a step's row, so that a short step does not let its circle run into the
// next one.
constexpr qreal kMusterStepCircle = 23;
constexpr qreal kMusterRadius = 8;

// The title band, boat name, red rule and details line on every page; the page count at the foot.
class MusterPdfFrame : public ReportFrame {
public:
    MusterPdfFrame(const MusterPdfPlan& plan, const ReportFonts& fonts) : m_plan(plan), m_fonts(fonts) { }

    qreal margin() const override { return kMusterMargin; }

    // Adds up the same distances that paint() walks down, plus 14 of free space before the body.
    // If the name is 18 high and the details 11, that is 40 + 10 + 18 + 4 + 2 + 6 + 11 + 14 = 105,
    // and the details end at 91. A step changed in one method must be changed in the other.
    qreal headerHeight(const ReportMeasure& measure) const override
    {
        return kMusterBand + 10 + measure.metrics(m_fonts.bold(15)).height() + 4 + 2 + 6
            + measure.metrics(m_fonts.regular(9)).height() + 14;
    }

    // The text sits at the very bottom of the area, so the 8 stays blank between body and footer.
    qreal footerHeight(const ReportMeasure& measure) const override
    {
        return 8 + measure.metrics(m_fonts.regular(8)).height();
    }

    void paint(QPainter& painter, const ReportMeasure& measure, const QRectF& area, int page, int pages) const override
    {
        const QRectF band(area.left(), area.top(), area.width(), kMusterBand);
        painter.fillRect(band, kMusterNavy);
        drawReportText(painter, band, Qt::AlignCenter, m_fonts.bold(22), Qt::white, QStringLiteral("MUSTER LIST"));

        qreal y = band.bottom() + 10;
        const QFont nameFont = m_fonts.bold(15);
        const qreal nameHeight = measure.metrics(nameFont).height();
        // Capitals are made before the name is shortened, because they are wider and the width
        // must be measured on the text that is drawn. Shortening keeps it to the single line that
        // headerHeight() allows for.
        const QString name = measure.metrics(nameFont).elidedText(reportCapitals(m_plan.boatName), Qt::ElideRight,
                                                                  area.width());
        drawReportText(painter, QRectF(area.left(), y, area.width(), nameHeight), Qt::AlignLeft | Qt::AlignVCenter,
                       nameFont, kMusterNavy, name);
        y += nameHeight + 4;
        painter.fillRect(QRectF(area.left(), y, area.width(), 2), kMusterRed);
        y += 2 + 6;
        const QString& lang = m_plan.language;
        // The values are printed as they come; planFor() has already put a dash where the vessel
        // type or roster time is absent.
        const QString details = pickText(lang, "Τύπος", "Type") + QStringLiteral(": ") + m_plan.vesselType
            + QStringLiteral("   •   ") + pickText(lang, "Πλήρωμα", "Crew") + QStringLiteral(": ")
            + QString::number(m_plan.rosterCount) + QStringLiteral("   •   ") + pickText(lang, "Μητρώο", "Roster")
            + QStringLiteral(": ") + m_plan.rosterTime;
        const QFont detailFont = m_fonts.regular(9);
        drawReportText(painter, QRectF(area.left(), y, area.width(), measure.metrics(detailFont).height()),
                       Qt::AlignLeft | Qt::AlignVCenter, detailFont, kMusterNavy,
                       measure.metrics(detailFont).elidedText(details, Qt::ElideRight, area.width()));

        const QFont footFont = m_fonts.regular(8);
        const qreal footHeight = measure.metrics(footFont).height();
        // The page index counts from zero, so the first of three pages reads 1/3.
        drawReportText(painter, QRectF(area.left(), area.bottom() - footHeight, area.width(), footHeight),
                       Qt::AlignRight | Qt::AlignVCenter, footFont, kMusterNavy,
                       QStringLiteral("Pelorin • %1/%2").arg(page + 1).arg(pages));
    }

private:
    // Held by reference, so the plan and the fonts must outlive the frame, and with it the
    // document that owns it.
    const MusterPdfPlan& m_plan;
    const ReportFonts& m_fonts;
};

// The section box is drawn piece by piece, so a long duty text can flow onto the next page:
// every piece draws the box's two sides, the first its top, the last its bottom.
void musterBoxSides(QPainter& painter, const QRectF& rect, const QColor& accent)
{
    // The pen is 1 wide and centred on its line, so the half unit keeps the stroke inside the
    // piece: with a left edge at 28 the line runs at 28.5 and covers 28 to 29. The head and the
    // bottom use the same offset, so the edges meet.
    painter.setPen(QPen(accent, 1));
    painter.drawLine(QPointF(rect.left() + 0.5, rect.top()), QPointF(rect.left() + 0.5, rect.bottom()));
    painter.drawLine(QPointF(rect.right() - 0.5, rect.top()), QPointF(rect.right() - 0.5, rect.bottom()));
}

// Wraps a piece's own painting so that the box's sides are drawn first and over the full height of
// the piece, spacing included. Spacing between pieces therefore belongs in their heights; a
// separate gap would break the side lines.
ReportBlock musterPiece(std::function<qreal(const ReportMeasure&, qreal)> height,
                        std::function<void(QPainter&, const QRectF&)> paint, QColor accent, bool keepWithNext = false)
{
    ReportBlock block;
    block.height = std::move(height);
    block.paint = [paint = std::move(paint), accent](QPainter& painter, const QRectF& rect) {
        musterBoxSides(painter, rect, accent);
        paint(painter, rect);
    };
    block.keepWithNext = keepWithNext;
    return block;
}

// The 10 above and 4 below the line appear in both height and insets. The last argument asks for
// the label to be kept with the block after it, so a heading is not left alone at the foot of a
// page.
ReportBlock musterLabel(const ReportFonts& fonts, QString text, QColor colour, QColor accent)
{
    const QFont font = fonts.bold(9);
    return musterPiece([font](const ReportMeasure& measure, qreal) { return 10 + measure.metrics(font).height() + 4; },
                       [font, text, colour](QPainter& painter, const QRectF& rect) {
        drawReportText(painter, rect.adjusted(kMusterPad, 10, -kMusterPad, -4), Qt::AlignLeft | Qt::AlignTop, font,
                       colour, text);
    },
                       accent, true);
}

// The text wraps at the piece's width less 12 on each side, in measuring and in painting alike: a
// piece 500 wide gives it 476. The space asked for below is added to the height and taken off
// again when painting.
ReportBlock musterText(QFont font, QString text, QColor accent, qreal below)
{
    return musterPiece(
        [font, text, below](const ReportMeasure& measure, qreal width) {
        return measure.textHeight(font, text, width - 2 * kMusterPad) + below;
        },
        [font, text, below](QPainter& painter, const QRectF& rect) {
        drawReportText(painter, rect.adjusted(kMusterPad, 0, -kMusterPad, -below), Qt::AlignLeft | Qt::AlignTop, font,
                       Qt::black, text);
    },
        accent);
}

// Adds one emergency as a closed box: head, alarm signal, steps, crew, duties if there are some,
// and the bottom edge. The order of the calls is the order on paper, and the pieces must follow
// each other directly for the sides to join up.
void addMusterSection(ReportDocument& document, const ReportFonts& fonts, const MusterPdfSection& section,
                      const QString& lang, bool first)
{
    const QColor accent = MusterPdfService::accentFor(section.title);
    const QColor tint = MusterPdfService::tintFor(section.title);

    ReportBlock head;
    // The first section follows the page header directly; asking for a new page there too could
    // leave the first one blank.
    head.startsPage = !first;
    head.keepWithNext = true;
    // The badge of 30 with 10 above and 10 below, 50 in all, matching the offset at which the
    // badge is painted.
    head.height = [](const ReportMeasure&, qreal) { return kMusterBadge + 2 * 10; };
    head.paint = [&fonts, section, accent, tint](QPainter& painter, const QRectF& rect) {
        QPainterPath top;
        const qreal r = kMusterRadius;
        // The path runs up the left side, over the top and down the right side and is left open.
        // Filling closes it by itself, while the outline gets no line along the bottom, where the
        // next piece joins on.
        top.moveTo(rect.left() + 0.5, rect.bottom());
        top.lineTo(rect.left() + 0.5, rect.top() + r);
        top.quadTo(rect.left() + 0.5, rect.top() + 0.5, rect.left() + r, rect.top() + 0.5);
        top.lineTo(rect.right() - r, rect.top() + 0.5);
        top.quadTo(rect.right() - 0.5, rect.top() + 0.5, rect.right() - 0.5, rect.top() + r);
        top.lineTo(rect.right() - 0.5, rect.bottom());
        painter.fillPath(top, tint);
        painter.setPen(QPen(accent, 1));
        painter.drawPath(top);
        const QRectF badge(rect.left() + kMusterPad, rect.top() + 10, kMusterBadge, kMusterBadge);
        QPainterPath square;
        square.addRoundedRect(badge, 6, 6);
        painter.fillPath(square, accent);
        drawReportText(painter, badge, Qt::AlignCenter, fonts.bold(16), Qt::white,
                       MusterPdfService::badgeFor(section.title));
        // The title takes what is left beside the badge. In a box 500 wide the badge covers 12 to
        // 42, so the title starts at 52 and is 500 - 42 - 10 - 12 = 436 wide, ending 12 before the
        // edge.
        drawReportText(
            painter,
            QRectF(badge.right() + 10, badge.top(), rect.right() - badge.right() - 10 - kMusterPad, kMusterBadge),
            Qt::AlignLeft | Qt::AlignVCenter, fonts.bold(14), accent, section.title);
    };
    document.add(std::move(head));

    document.add(musterLabel(fonts, pickText(lang, "ΣΗΜΑ ΣΥΝΑΓΕΡΜΟΥ", "ALARM SIGNAL"), accent, accent));
    document.add(musterText(fonts.regular(10), section.alarmSignal, accent, 0));
    document.add(musterLabel(fonts, pickText(lang, "ΒΑΣΙΚΑ ΒΗΜΑΤΑ • OFFLINE", "EMERGENCY STEPS • OFFLINE"), kMusterNavy,
                             accent));
    for (int i = 0; i < section.steps.size(); ++i) {
        const QString step = section.steps.at(i);
        const QFont font = fonts.regular(10.5);
        // 12 + 23 + 8 = 43 from the left edge, so wrapped lines stay clear of the circle.
        const qreal textLeft = kMusterPad + kMusterStepCircle + 8;
        document.add(musterPiece(
            [font, step, textLeft](const ReportMeasure& measure, qreal width) {
            // The taller of circle and text decides, plus 6: a text 13 high gives 29, one of 39
            // gives 45. The text is painted 3 lower than the circle's top, which uses half of the
            // 6 and leaves the rest as a gap.
            return std::max(kMusterStepCircle, measure.textHeight(font, step, width - textLeft - kMusterPad)) + 6;
            },
            [&fonts, font, step, textLeft, i, accent, tint](QPainter& painter, const QRectF& rect) {
            const QRectF circle(rect.left() + kMusterPad, rect.top(), kMusterStepCircle, kMusterStepCircle);
            painter.setPen(Qt::NoPen);
            painter.setBrush(tint);
            painter.drawEllipse(circle);
            drawReportText(painter, circle, Qt::AlignCenter, fonts.bold(10), accent, QString::number(i + 1));
            drawReportText(
                painter,
                QRectF(rect.left() + textLeft, rect.top() + 3, rect.width() - textLeft - kMusterPad, rect.height() - 3),
                Qt::AlignLeft | Qt::AlignTop, font, Qt::black, step);
        },
                     accent));
    }

    document.add(musterLabel(fonts, pickText(lang, "ΑΝΑΤΕΘΕΙΜΕΝΟ ΠΛΗΡΩΜΑ", "ASSIGNED CREW"), accent, accent));
    const QFont crewFont = fonts.bold(10);
    const QString crew = section.assignedCrew;
    document.add(musterPiece(
        [crewFont, crew](const ReportMeasure& measure, qreal width) {
        // The pad counts four times, since the tinted box is inset by 12 on each side and the text
        // by another 12 inside it. The 8 above and below the text make up the rest of the height.
        return measure.textHeight(crewFont, crew, width - 4 * kMusterPad) + 2 * 8;
        },
        [crewFont, crew, tint](QPainter& painter, const QRectF& rect) {
        const QRectF box = rect.adjusted(kMusterPad, 0, -kMusterPad, 0);
        QPainterPath path;
        path.addRoundedRect(box, 6, 6);
        painter.fillPath(path, tint);
        drawReportText(painter, box.adjusted(kMusterPad, 8, -kMusterPad, -8), Qt::AlignLeft | Qt::AlignTop, crewFont,
                       Qt::black, crew);
    },
                 accent));

    // Duties of nothing but spaces or line breaks leave out the label as well, so no empty heading
    // is printed.
    if (!section.specialDuties.trimmed().isEmpty()) {
        document.add(musterLabel(fonts, pickText(lang, "ΕΙΔΙΚΑ ΚΑΘΗΚΟΝΤΑ / ΣΗΜΕΙΩΣΕΙΣ", "SPECIAL DUTIES / NOTES"),
                                 accent, accent));
        // One piece a line, so duties longer than a page go on over the next.
        const QFont dutyFont = fonts.regular(10);
        // Wrapped here at the width musterText() will use, the body less 12 on each side, so that
        // a line made here still fits on one line when it is measured again.
        const QStringList lines = document.measure().lines(dutyFont, section.specialDuties,
                                                           document.bodyWidth() - 2 * kMusterPad);
        // An empty line is replaced by a space so that its piece has text to measure and the blank
        // line the user typed stays visible.
        for (const QString& line : lines)
            document.add(musterText(dutyFont, line.isEmpty() ? QStringLiteral(" ") : line, accent, 0));
    }

    // Built directly and not with musterPiece(), because the straight sides would run through the
    // rounded corners. Its height of 12 leaves room for the corner radius of 8.
    ReportBlock bottom;
    bottom.height = [](const ReportMeasure&, qreal) { return kMusterPad; };
    bottom.paint = [accent](QPainter& painter, const QRectF& rect) {
        QPainterPath path;
        const qreal r = kMusterRadius;
        path.moveTo(rect.left() + 0.5, rect.top());
        path.lineTo(rect.left() + 0.5, rect.bottom() - r);
        path.quadTo(rect.left() + 0.5, rect.bottom() - 0.5, rect.left() + r, rect.bottom() - 0.5);
        path.lineTo(rect.right() - r, rect.bottom() - 0.5);
        path.quadTo(rect.right() - 0.5, rect.bottom() - 0.5, rect.right() - 0.5, rect.bottom() - r);
        path.lineTo(rect.right() - 0.5, rect.top());
        painter.setPen(QPen(accent, 1));
        // The steps set a fill brush on the painter, and drawPath() fills with whatever brush is
        // current, even for an open path. Clearing it leaves only the outline.
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    };
    document.add(std::move(bottom));
}

} // namespace

// A section carries no key, so its kind is found again from words in its title, in either
// language. The first match wins: "Fire on deck" becomes "fire on deck" and gets the first colour.
// A title that matches nothing gets the last one, so a reworded title must keep its word here, in
// tintFor() and in badgeFor().
QColor MusterPdfService::accentFor(const QString& title)
{
    const QString lower = title.toLower();
    if (lower.contains(QStringLiteral("fire")) || lower.contains(QStringLiteral("πυρκαγ")))
        return QColor(0xC6, 0x28, 0x28);
    if (lower.contains(QStringLiteral("abandon")) || lower.contains(QStringLiteral("εγκατάλειψ")))
        return QColor(0x17, 0x64, 0xA0);
    if (lower.contains(QStringLiteral("mob")) || lower.contains(QStringLiteral("θάλασσα")))
        return QColor(0x08, 0x7E, 0x89);
    return QColor(0x00, 0x8F, 0xB6);
}

// Makes the same tests in the same order as accentFor(). Change both together, or a section may
// mix the accent of one kind with the tint of another.
QColor MusterPdfService::tintFor(const QString& title)
{
    const QString lower = title.toLower();
    if (lower.contains(QStringLiteral("fire")) || lower.contains(QStringLiteral("πυρκαγ")))
        return QColor(0xFF, 0xEB, 0xEE);
    if (lower.contains(QStringLiteral("abandon")) || lower.contains(QStringLiteral("εγκατάλειψ")))
        return QColor(0xE8, 0xF1, 0xFC);
    if (lower.contains(QStringLiteral("mob")) || lower.contains(QStringLiteral("θάλασσα")))
        return QColor(0xE1, 0xF4, 0xF2);
    return QColor(0xE3, 0xF5, 0xFB);
}

// The English words are looked for in the lowered title, but the Greek ones in the title as
// written, so there capitals and accents have to match exactly.
QString MusterPdfService::badgeFor(const QString& title)
{
    const QString lower = title.toLower();
    if (lower.contains(QStringLiteral("fire")) || title.contains(QStringLiteral("Πυρκαγιά")))
        return QStringLiteral("F");
    if (lower.contains(QStringLiteral("mob")) || title.contains(QStringLiteral("θάλασσα")))
        return QStringLiteral("M");
    if (lower.contains(QStringLiteral("abandon")) || title.contains(QStringLiteral("Εγκατάλειψη")))
        return QStringLiteral("A");
    return QStringLiteral("+");
}

// Replaces each character outside the ASCII letters, digits, underscore and hyphen with one
// underscore, so slashes and spaces cannot get into the name. "Sea Star 2" gives
// Muster_List_Sea_Star_2.pdf, a Greek name gives only underscores in place of its letters, and an
// empty one gives Muster_List_.pdf.
QString MusterPdfService::fileName(const QString& boatName)
{
    QString safe = boatName;
    for (QChar& c : safe) {
        const char16_t u = c.unicode();
        const bool kept = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_'
            || u == '-';
        if (!kept)
            c = QLatin1Char('_');
    }
    return QStringLiteral("Muster_List_") + safe + QStringLiteral(".pdf");
}

// Copies what the document needs, so the result does not depend on the screen's plan afterwards.
MusterPdfPlan MusterPdfService::planFor(const QString& boatName, const MusterPlan& plan, const QString& language)
{
    MusterPdfPlan pdf;
    pdf.boatName = boatName;
    pdf.rosterCount = int(plan.crew.size());
    pdf.language = language;
    pdf.rosterTime = plan.crewUpdated.value_or(QStringLiteral("—"));
    pdf.vesselType = plan.vesselType.value_or(QStringLiteral("—"));
    for (const MusterKind& kind : musterKinds()) {
        const QStringList assigned = plan.assignees.value(kind.key);
        QStringList names;
        for (const JsonValue& member : plan.crew) {
            // The walk goes over the roster, so names come in roster order and not in the order of
            // assignment: ids 7 and 3 on a roster of 3, 5, 7 print as 3, then 7. An assigned id
            // that is no longer on the roster adds no name.
            if (assigned.contains(musterMemberId(member)))
                names.append(musterMemberName(member));
        }
        // The values are matched to the section's fields by position, so their order must follow
        // its declaration. When no name was found, the text says so in both languages whatever the
        // chosen one.
        pdf.sections.push_back(
            {kind.title(language), kind.steps(language), kind.alarm(language),
             names.isEmpty() ? QStringLiteral("Δεν έχει οριστεί / Unassigned") : names.join(QLatin1Char('\n')),
             plan.duties.value(kind.key)});
    }
    return pdf;
}

QByteArray MusterPdfService::document(const MusterPdfPlan& plan)
{
    // Declared before the document so that it is destroyed after it; the frame and several paint
    // functions hold references to these fonts.
    const ReportFonts fonts;
    ReportDocument document(std::make_unique<MusterPdfFrame>(plan, fonts), fonts);
    const QString& lang = plan.language;
    for (std::size_t i = 0; i < plan.sections.size(); ++i)
        addMusterSection(document, fonts, plan.sections[i], lang, i == 0);

    document.addSpace(12);
    const QFont guidanceFont = fonts.regular(8);
    const QString guidance = pickText(
        lang,
        "ΓΕΝΙΚΕΣ ΟΔΗΓΙΕΣ — Οι αναθέσεις και οι διαδικασίες πρέπει να ελεγχθούν και να εγκριθούν από τον "
        "πλοίαρχο. Το έγγραφο δεν αποτελεί πιστοποιημένο σχέδιο ασφαλείας.",
        "GENERAL GUIDANCE — The captain must review and approve all assignments and procedures. This "
        "document is not a certified safety plan.");
    ReportBlock note;
    // The insets of 10 at the sides and 8 above and below are the ones the paint function uses.
    note.height = [guidanceFont, guidance](const ReportMeasure& measure, qreal width) {
        return measure.textHeight(guidanceFont, guidance, width - 2 * 10) + 2 * 8;
    };
    note.paint = [guidanceFont, guidance](QPainter& painter, const QRectF& rect) {
        painter.fillRect(rect, kMusterGuidance);
        drawReportText(painter, rect.adjusted(10, 8, -10, -8), Qt::AlignLeft | Qt::AlignTop, guidanceFont, kMusterNavy,
                       guidance);
    };
    document.add(std::move(note));
    document.addSpace(6);
    const QFont bandFont = fonts.bold(10);
    ReportBlock band;
    // A fixed height is enough because the text is one short line, centred in the band.
    band.height = [](const ReportMeasure&, qreal) { return 26.0; };
    band.paint = [bandFont](QPainter& painter, const QRectF& rect) {
        painter.fillRect(rect, kMusterNavy);
        drawReportText(painter, rect, Qt::AlignCenter, bandFont, Qt::white,
                       QStringLiteral("EMERGENCY: VHF CHANNEL 16  •  MAYDAY / PAN PAN  •  112"));
    };
    document.add(std::move(band));
    // Rendering must happen before this method returns, while the fonts that the blocks refer to
    // still exist.
    return document.render(QStringLiteral("Muster List"));
}

// The plan is taken by value, so it stays with the coroutine during the wait. The yes or no from
// sharePdf() is not passed on; a caller learns of trouble only through an exception, which
// exportPdf() on the screen catches.
QCoro::Task<> MusterPdfService::printPlan(MusterPdfPlan plan)
{
    const QByteArray bytes = document(plan);
    QCoro::Task<bool> printing = Printing::sharePdf(bytes, fileName(plan.boatName));
    co_await std::move(printing);
}

} // namespace pelorin
