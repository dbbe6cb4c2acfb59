/*
 * Works out everything about a file from its bare name; only listFolder looks at the disk.
 * LabelFileName splits the names, and the fields drive sorting, conversion of older names,
 * counting and filtering. Counting takes two steps: countName adds names one at a time to a Counts
 * map, and countTexts turns that map into label texts. The totals "count" and "current" are not
 * written here and show as 0 unless the caller has set them.
 */
#include "workbench/FolderListing.h"

#include <QDir>

#include "batch/LabelFileName.h"

namespace FolderListing {
namespace {

// Sort key of a name: its group (0 numbered label, 1 label without a
// number, 2 any other name) and the number of a numbered label.
struct SortKey
{
    int group;
    int number;
};

SortKey sortKey(const QString &name)
{
    if (!isPrefixed(name))
        return {2, 0};
    // With the prefix "label-" (6 characters), "label-12_a" has its '_' at 8, so digits is 2 and
    // the number 12. Without a '_' indexOf gives -1 and digits is negative, which lands in group 1
    // like an empty number.
    const int digits = name.indexOf(QLatin1Char('_')) - LabelFileName::prefix().size();
    if (digits <= 0)
        return {1, 0};
    return {0, name.mid(LabelFileName::prefix().size(), digits).toInt()};
}

bool isOpen(const QString &filter)
{
    return filter.isEmpty() || filter == QLatin1String("*");
}

// A filter of exact match: gender and content.
bool matchesExact(const QString &field, const QString &filter, bool strict)
{
    if (filter == QLatin1String("*"))
        return true;
    // In strict mode an empty filter is compared like any other text, and so finds the names whose
    // field is empty.
    if (!strict && filter.isEmpty())
        return true;
    return field == filter;
}

QString tallyText(const QMap<QString, int> &tally, const QString &emptyName)
{
    QString text;
    for (auto it = tally.cbegin(); it != tally.cend(); ++it)
        // One arg() call, so that a '%' in a name is not taken for a marker.
        text += QStringLiteral("%1:%2 ").arg(it.key().isEmpty() ? emptyName : it.key(),
                                             QString::number(it.value()));
    return text + QLatin1Char('\t');
}

} // namespace

bool isPrefixed(const QString &name)
{
    return LabelFileName::text_has_prefix(name);
}

bool lessThan(const QString &a, const QString &b)
{
    const SortKey ka = sortKey(a);
    const SortKey kb = sortKey(b);
    if (ka.group != kb.group)
        return ka.group < kb.group;
    if (ka.number != kb.number)
        return ka.number < kb.number;
    // Tie-break for equal keys such as "label-7_a" and "label-07_a", which would otherwise count
    // as equal although they differ.
    return a < b;
}

QStringList listFolder(const QString &folder, const QString &patterns)
{
    if (folder.isEmpty())
        return {};
    const QDir dir(folder);
    if (!dir.exists())
        return {};
    return dir.entryList(QDir::nameFiltersFromString(patterns),
                         QDir::Files | QDir::Readable | QDir::Writable, QDir::NoSort);
}

bool isBoundaryList(const QString &text)
{
    // An empty text splits into one empty entry and is refused in the loop, so first() below has
    // an entry to read. "0-800-1600" passes; "0--800" and "800-1600" do not.
    const QStringList values = text.split(QLatin1Char('-'), Qt::KeepEmptyParts);
    for (const QString &value : values) {
        if (value.isEmpty())
            return false;
        for (const QChar c : value)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
    }
    return values.first().toLongLong() == 0;
}

QString currentFormName(const QString &name)
{
    const QStringList fields = LabelFileName::split_fields(name);
    QString current;
    if (fields.size() != 6 || !isBoundaryList(fields[4]) || isBoundaryList(fields[3])
        || !LabelFileName::convert_six_fields(name, &current))
        return {};
    return current;
}

void countName(const QString &name, Counts &counts)
{
    if (!isPrefixed(name)) {
        counts[QStringLiteral("count")][QStringLiteral("unlabeled")] += 1;
        return;
    }
    const QStringList fields = LabelFileName::split_fields(name);
    // value() gives an empty string for a missing field, so a prefixed name that is too short
    // counts as unlabeled.
    const QString type = fields.value(1);
    const QString gender = fields.value(2);
    counts[QStringLiteral("count")][type.isEmpty() ? QStringLiteral("unlabeled")
                                                   : QStringLiteral("labeled")] += 1;
    counts[QStringLiteral("type")][type] += 1;
    counts[QStringLiteral("gender")][gender] += 1;
}

CountTexts countTexts(Counts &counts)
{
    QMap<QString, int> &totals = counts[QStringLiteral("count")];
    CountTexts texts;
    texts.count = QStringLiteral("总数:%1 已标注:%2 未标注:%3 本次标注:%4 \t")
                      .arg(totals[QStringLiteral("count")])
                      .arg(totals[QStringLiteral("labeled")])
                      .arg(totals[QStringLiteral("unlabeled")])
                      .arg(totals[QStringLiteral("current")]);
    texts.type = tallyText(counts[QStringLiteral("type")], QStringLiteral("未分类"));
    texts.gender = tallyText(counts[QStringLiteral("gender")], QStringLiteral("未知性别"));
    return texts;
}

bool passesFilter(const QString &name, const Filter &filter)
{
    const LabelFileName label = LabelFileName::parse(name);
    // A name without label fields has nothing to compare, so one filter with real text is enough
    // to hide it; strict plays no part here.
    if (!label.is_labelled())
        return isOpen(filter.type) && isOpen(filter.gender) && isOpen(filter.content)
            && isOpen(filter.curve);

    const QString type = label.type();
    // Without strict the type matches by its beginning: filter "a" takes type "ab", and an empty
    // filter takes every type.
    bool typePasses;
    if (filter.type == QLatin1String("*"))
        typePasses = true;
    else if (filter.strict)
        typePasses = type == filter.type;
    else
        typePasses = type.startsWith(filter.type, Qt::CaseSensitive);

    const QString times = label.times();
    // What counts is whether the name has a boundary list, not which one. An empty filter means
    // "names without a list" in strict mode and "all names" otherwise.
    bool curvePasses;
    if (filter.curve == QLatin1String("*"))
        curvePasses = true;
    else if (filter.strict)
        curvePasses = filter.curve.isEmpty() ? times.isEmpty() : !times.isEmpty();
    else
        curvePasses = filter.curve.isEmpty() || !times.isEmpty();

    return typePasses && curvePasses && matchesExact(label.gender(), filter.gender, filter.strict)
        && matchesExact(label.content(), filter.content, filter.strict);
}

} // namespace FolderListing
