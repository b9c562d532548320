/*
 * Registers a bundled font with Qt for the lifetime of an object and lays out a QPdfWriter page in
 * points.
 */
#include "bench/support/bare_pdf.h"

#include "app/core/asset_bundle.h"

#include <QFontDatabase>
#include <QPageLayout>
#include <QPdfWriter>

namespace pelorin::bench {

// m_id is declared ahead of m_font, so the font is registered before its family is looked up.
BundledFont::BundledFont(const QString& asset, qreal points)
    : m_id(QFontDatabase::addApplicationFontFromData(AssetBundle::instance().load(asset))),
      m_font(QFontDatabase::applicationFontFamilies(m_id).value(0))
{
    m_font.setPointSizeF(points);
}

BundledFont::~BundledFont()
{
    QFontDatabase::removeApplicationFont(m_id);
}

void setA4InPoints(QPdfWriter& pdf, qreal margin)
{
    pdf.setResolution(72);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                  QMarginsF(margin, margin, margin, margin), QPageLayout::Point));
}

} // namespace pelorin::bench
