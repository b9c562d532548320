/*
 * Loads the texts from a JSON asset, checks their shape and keeps one shared copy.
 * colregsContent() passes the asset through readColregsContent(), which fills a fresh
 * ColregsContent, so a failure halfway leaves no partial result behind. The small helpers look up
 * a member and check its kind in one step. The fixed counts matter because other code addresses
 * rules and rows by position.
 */
#include "app/nautical_reference/colregs_rule_summaries.h"

#include "app/core/asset_bundle.h"
#include "app/core/errors.h"
#include "app/core/json_value.h"

#include <optional>

namespace pelorin {

namespace {

FormatError colregsShapeError(const QString& what)
{
    return FormatError(QStringLiteral("The collision regulations asset is malformed: ") + what + QLatin1Char('.'));
}

// A missing key, a value of another kind and a parent that is not an object end in the same error,
// which names the key. The reference points into the parsed document and must not outlive it.
const JsonValue& colregsMember(const JsonValue& object, const char* key, JsonValue::Kind kind)
{
    const JsonValue* member = object.isObject() ? object.find(QLatin1String(key)) : nullptr;
    if (!member || member->kind() != kind)
        throw colregsShapeError(QLatin1String(key));
    return *member;
}

QString colregsText(const JsonValue& object, const char* key)
{
    return colregsMember(object, key, JsonValue::Kind::String).toString();
}

// Takes exactly count rows of five strings; the error names the table, not the row at fault.
std::vector<ColregsReferenceRow> colregsRows(const JsonValue& references, const char* key, qsizetype count)
{
    const JsonValue& list = colregsMember(references, key, JsonValue::Kind::Array);
    if (list.size() != count)
        throw colregsShapeError(QLatin1String(key));
    std::vector<ColregsReferenceRow> rows;
    for (const JsonValue& item : list.items()) {
        if (!item.isArray() || item.size() != 5)
            throw colregsShapeError(QLatin1String(key));
        ColregsReferenceRow row;
        for (qsizetype i = 0; i < 5; ++i) {
            if (!item.at(i).isString())
                throw colregsShapeError(QLatin1String(key));
            row[size_t(i)] = item.at(i).toString();
        }
        rows.push_back(row);
    }
    return rows;
}

} // namespace

const std::vector<ColregsReferenceRow>& ColregsContent::rows(ColregsReferenceKind kind) const
{
    switch (kind) {
    case ColregsReferenceKind::lights:
        return lights;
    case ColregsReferenceKind::sounds:
        return sounds;
    case ColregsReferenceKind::priority:
        break;
    }
    return priority;
}

ColregsContent readColregsContent(const QByteArray& json)
{
    const JsonValue document = JsonValue::parse(json);
    ColregsContent content;
    for (const JsonValue& rule : colregsMember(document, "rules", JsonValue::Kind::Array).items())
        content.rules.push_back({colregsText(rule, "titleEl"), colregsText(rule, "titleEn"),
                                 colregsText(rule, "textEl"), colregsText(rule, "textEn")});
    if (content.rules.size() != 41)
        throw colregsShapeError(QStringLiteral("rules"));
    // The rule the coming part must start with. After a part from 1 to 3 it is 4, so a part
    // starting at 5 leaves a gap and one starting at 3 overlaps, and both are refused. A part of a
    // single rule is allowed.
    int next = 1;
    for (const JsonValue& part : colregsMember(document, "parts", JsonValue::Kind::Array).items()) {
        const int first = int(colregsMember(part, "first", JsonValue::Kind::Integer).toInt());
        const int last = int(colregsMember(part, "last", JsonValue::Kind::Integer).toInt());
        if (first != next || last < first)
            throw colregsShapeError(QStringLiteral("parts"));
        next = last + 1;
        content.parts.push_back({colregsText(part, "el"), colregsText(part, "en"), first, last});
    }
    // 42 is one past the last rule. This catches parts that stop early or run too far, and an
    // empty list, which leaves next at 1.
    if (next != 42)
        throw colregsShapeError(QStringLiteral("parts"));
    for (const JsonValue& annex : colregsMember(document, "annexes", JsonValue::Kind::Array).items())
        content.annexes.push_back({colregsText(annex, "el"), colregsText(annex, "en")});
    const JsonValue& references = colregsMember(document, "references", JsonValue::Kind::Object);
    content.lights = colregsRows(references, "lights", 10);
    content.sounds = colregsRows(references, "sounds", 9);
    content.priority = colregsRows(references, "priority", 9);
    for (const JsonValue& card : colregsMember(document, "sailingCards", JsonValue::Kind::Array).items())
        content.sailingCards.push_back({colregsText(card, "titleEl"), colregsText(card, "titleEn"),
                                        colregsText(card, "textEl"), colregsText(card, "textEn"),
                                        colregsText(card, "reference")});
    if (content.sailingCards.size() != 6)
        throw colregsShapeError(QStringLiteral("sailingCards"));
    return content;
}

namespace {

// The one copy, shared by the loader and the reset below; empty until a read succeeds.
std::optional<ColregsContent>& colregsLoadedContent()
{
    static std::optional<ColregsContent> content;
    return content;
}

} // namespace

const ColregsContent& colregsContent()
{
    std::optional<ColregsContent>& content = colregsLoadedContent();
    // The assignment happens after the read has returned, so an exception leaves content empty.
    if (!content)
        content = readColregsContent(AssetBundle::instance().load(QStringLiteral("colregs/colregs_content.json")));
    return *content;
}

// References handed out earlier by colregsContent() are no longer valid after this.
void resetColregsContentForTesting()
{
    colregsLoadedContent().reset();
}

} // namespace pelorin
