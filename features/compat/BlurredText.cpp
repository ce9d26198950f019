/*
 * Draws text into a picture, blurs it on the CPU and shows it as one textured node. A changed
 * property ends in invalidate(), by way of relayout() when the size may change too; updatePolish()
 * then renders the picture and updatePaintNode() uploads it. Two flags carry the work along:
 * m_imageDirty until the picture is drawn, m_textureDirty until it is uploaded. Measuring and
 * drawing share layOut() and the same picture resolution, so the reported size fits the drawn
 * lines.
 */
#include "BlurredText.h"

#include <AppFont.h>

#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>
#include <QTextLayout>

#include <cmath>
#include <vector>

namespace {
// Points become pixels one to one on these pictures, so a font of the kit
// (sized in points at the screen's resolution) is given its pixel size here.
constexpr int kDotsPerMeter72 = 2835;

QImage device(QSize size, qreal dpr)
{
    // At least one pixel each way, because a picture of size zero is null and can't be painted on.
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(kDotsPerMeter72);
    image.setDotsPerMeterY(kDotsPerMeter72);
    image.setDevicePixelRatio(dpr);
    // A new QImage holds uninitialised memory, which would show up around the letters.
    image.fill(Qt::transparent);
    return image;
}

QFont atPixels(QFont font)
{
    // The pixel size is stored as a point size; at 2835 dots per metre, about 72 per inch, the two
    // are equal.
    font.setPointSizeF(AppFont::pixels(font));
    return font;
}

// Lays the text out in lines no wider than `width` (unbounded when 0 or
// less); returns the height of the lines.
qreal layOut(QTextLayout &layout, qreal width)
{
    QTextOption option;
    // Breaks between words where it can, and inside a word only when the word alone is too wide.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    qreal y = 0;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        if (width > 0)
            line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

// One pass of a normalised kernel along rows (horizontal) or columns.
void pass(QImage &image, const std::vector<float> &kernel, bool horizontal)
{
    const int w = image.width(), h = image.height();
    const int r = int(kernel.size() / 2);
    const int outer = horizontal ? h : w;
    const int inner = horizontal ? w : h;
    // Results for a whole line gather here, four floats a pixel, and are written back afterwards.
    // Writing straight into the picture would feed blurred pixels into their neighbours' sums.
    std::vector<float> line(size_t(inner) * 4);
    for (int o = 0; o < outer; ++o) {
        auto at = [&](int i) -> QRgb & {
            return horizontal ? reinterpret_cast<QRgb *>(image.scanLine(o))[i]
                              : reinterpret_cast<QRgb *>(image.scanLine(i))[o];
        };
        for (int i = 0; i < inner; ++i) {
            float acc[4] = {0, 0, 0, 0};
            for (int k = -r; k <= r; ++k) {
                const int j = i + k;
                // Pixels beyond the edge count as transparent and the weights are not rescaled, so
                // the blur fades out at the border.
                if (j < 0 || j >= inner)
                    continue;
                const QRgb p = at(j);
                const float f = kernel[size_t(k + r)];
                acc[0] += f * qAlpha(p);
                acc[1] += f * qRed(p);
                acc[2] += f * qGreen(p);
                acc[3] += f * qBlue(p);
            }
            for (int c = 0; c < 4; ++c)
                line[size_t(i) * 4 + c] = acc[c];
        }
        for (int i = 0; i < inner; ++i) {
            const float *v = &line[size_t(i) * 4];
            auto clamp = [](float x) { return qBound(0, int(std::lround(x)), 255); };
            const int a = clamp(v[0]);
            // Premultiplied colour never exceeds its alpha.
            at(i) = qRgba(qMin(clamp(v[1]), a), qMin(clamp(v[2]), a), qMin(clamp(v[3]), a), a);
        }
    }
}
} // namespace

BlurredText::BlurredText(QQuickItem *parent)
    : QQuickItem(parent)
{
    // Without this flag the scene graph never calls updatePaintNode().
    setFlag(ItemHasContents, true);
}

void BlurredText::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    // Laid out before the signal, so handlers already see the new implicit size.
    relayout();
    emit textChanged();
}

void BlurredText::setFont(const QFont &font)
{
    if (font == m_font)
        return;
    m_font = font;
    relayout();
    emit fontChanged();
}

void BlurredText::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    // Colour and radius don't move the lines, so the picture is redrawn without measuring again.
    invalidate();
    emit colorChanged();
}

void BlurredText::setRadius(qreal radius)
{
    if (qFuzzyCompare(radius, m_radius))
        return;
    m_radius = radius;
    invalidate();
    emit radiusChanged();
}

qreal BlurredText::spill(qreal radius)
{
    // Three standard deviations, the same reach as the kernel in blur(). The default 4.2 gives
    // 12.6, rounded up to 13.
    return std::ceil(3 * qMax<qreal>(0, radius));
}

QSizeF BlurredText::textSize(const QString &text, const QFont &font, qreal width)
{
    const QImage probe = device(QSize(1, 1), 1);
    QTextLayout layout(text, atPixels(font), &probe);
    const qreal height = layOut(layout, width);
    const qreal natural = layout.maximumWidth();
    // Short text reports its own width, wrapped text the limit: at width 200, a natural 120 stays
    // 120 and 300 becomes 200.
    return QSizeF(width > 0 ? qMin(natural, width) : natural, height);
}

QImage BlurredText::render(const QString &text, const QFont &font, const QColor &color, qreal width, qreal radius,
                           qreal dpr)
{
    const qreal margin = spill(radius);
    const QSizeF size = textSize(text, font, width);
    // Uses the full given width, not the text's, so the picture covers the item. Width 200 with
    // radius 4.2 makes 226, or 452 pixels at a ratio of 2.
    const qreal w = (width > 0 ? width : size.width()) + 2 * margin;
    const qreal h = size.height() + 2 * margin;
    QImage image = device(QSize(int(std::ceil(w * dpr)), int(std::ceil(h * dpr))), dpr);
    {
        // The inner scope ends the painter before blur() works on the pixels.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setPen(color);
        QTextLayout layout(text, atPixels(font), &image);
        layOut(layout, width);
        layout.draw(&painter, QPointF(margin, margin));
    }
    // The blur counts device pixels, so the logical radius is scaled by the ratio.
    blur(image, radius * dpr);
    return image;
}

void BlurredText::blur(QImage &image, qreal sigma)
{
    // Also keeps a zero sigma out of the division below.
    if (sigma <= 0 || image.isNull())
        return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    const int r = int(std::ceil(3 * sigma));
    std::vector<float> kernel(size_t(2 * r + 1));
    float sum = 0;
    for (int k = -r; k <= r; ++k) {
        const float v = float(std::exp(-(k * k) / (2 * sigma * sigma)));
        kernel[size_t(k + r)] = v;
        sum += v;
    }
    // Weights that add up to 1 keep the inside of an evenly filled area at its strength.
    for (float &v : kernel)
        v /= sum;
    // A Gaussian splits into a row pass and a column pass. At sigma 8.4 the kernel has 53 weights,
    // so a pixel costs 106 products instead of 2809.
    pass(image, kernel, true);
    pass(image, kernel, false);
}

void BlurredText::relayout()
{
    const QSizeF size = textSize(m_text, m_font, width());
    // The implicit width is that of the unwrapped text; the height belongs to the current width.
    setImplicitWidth(textSize(m_text, m_font, 0).width());
    setImplicitHeight(size.height());
    invalidate();
}

void BlurredText::invalidate()
{
    m_imageDirty = true;
    // Only schedules updatePolish(), so several changes before a frame cost one render.
    polish();
}

void BlurredText::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Only the width moves line breaks. Setting the implicit height may bring a second call here,
    // which stops at this check because the width is unchanged.
    if (!qFuzzyCompare(newGeometry.width(), oldGeometry.width())) {
        setImplicitHeight(textSize(m_text, m_font, newGeometry.width()).height());
        invalidate();
    }
}

void BlurredText::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    // The picture is made for one device pixel ratio, so a new ratio or window needs a new one.
    if (change == ItemDevicePixelRatioHasChanged || change == ItemSceneChange)
        invalidate();
}

void BlurredText::updatePolish()
{
    // Drawn here, on the GUI thread, and only handed to the scene graph.
    if (!m_imageDirty)
        return;
    m_imageDirty = false;
    const qreal dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    // Width 0 must be caught here, since render() would take it as no limit and draw one long
    // line.
    m_image = m_text.isEmpty() || width() <= 0 ? QImage()
                                               : render(m_text, m_font, m_color, width(), m_radius, dpr);
    m_textureDirty = true;
    update();
}

QSGNode *BlurredText::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *node = static_cast<QSGImageNode *>(old);
    if (m_image.isNull()) {
        // With nothing to show, the old node is ours to delete before null is returned.
        delete node;
        return nullptr;
    }
    if (!node) {
        node = window()->createImageNode();
        // The node then frees its texture when it gets a new one or is destroyed.
        node->setOwnsTexture(true);
        // A new node has no texture, even if this picture was uploaded to an earlier one.
        m_textureDirty = true;
    }
    if (m_textureDirty) {
        node->setTexture(window()->createTextureFromImage(m_image));
        m_textureDirty = false;
    }
    const qreal margin = spill(m_radius);
    const QSizeF logical = m_image.deviceIndependentSize();
    // Shifted out by the margin so the letters, not the blur's edge, start at the item's origin.
    // The logical size undoes the ratio: 452 pixels at 2 span 226.
    node->setRect(QRectF(-margin, -margin, logical.width(), logical.height()));
    node->setFiltering(QSGTexture::Linear);
    return node;
}
