// A button with a small picture beside its caption, and the catalogue's arrow picture.
#pragma once

#include <QImage>
#include <QPushButton>

class GlyphButton : public QPushButton {
    Q_OBJECT
public:
    GlyphButton(const QImage &glyph, const QString &caption, QWidget *parent = nullptr);

    void setGlyph(const QImage &glyph);

    // Pixels between the left edge and the glyph; -1 centres glyph and caption together.
    void setMargin(int margin);
    int margin() const { return m_margin; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_glyph;
    int m_margin = -1;
};

// The 13 x 13 arrow of the download buttons: cyan, pointing right, black outline, the
// rest transparent; drawn at ratio device pixels to the pixel, for a scaled screen.
[[nodiscard]] QImage downloadArrow(qreal ratio = 1);
