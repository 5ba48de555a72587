/*
 * Turns SVG files into trees of display objects in two stages. load() parses a file once: elements
 * get unique ids, a renderer over the whole document answers where each one lies, and Parser cuts
 * the document into a Node tree whose pictures are small SVGs of their own. create() then walks
 * that tree with instantiate(), making new objects from the stored pictures. The ids must be in
 * place before the full renderer is built, because bounds and transforms are asked for by id.
 */
#include "stage/ArtCatalogue.h"

#include <QDomDocument>
#include <QFile>
#include <QHash>
#include <QSvgRenderer>
#include <QTextStream>
#include <QTransform>
#include <vector>

#include "core/DebugLog.h"
#include "stage/ArtDrawing.h"
#include "stage/TextField.h"

// The parsed form of one asset, instantiated as often as code asks.
struct ArtCatalogue::Node {
    enum class Kind { Group, Drawing, Text };
    Kind kind = Kind::Group;
    QString name;
    QPointF position;  // in the parent node's coordinates
    // In the part's own coordinates. For a group it covers the base drawing only, not the
    // children.
    QRectF localBounds;
    ArtPicture picture;  // a drawing, or a group's own drawing
    TextFormat format;
    QString text;
    bool multiline = false;
    std::vector<Node> children;
};

namespace {
using Node = ArtCatalogue::Node;

// Attributes that a copied element must take along from its ancestors. Opacity is not listed,
// because it multiplies from level to level instead of being replaced.
const QStringList kInherited = {QStringLiteral("fill"),           QStringLiteral("fill-opacity"),
                                QStringLiteral("fill-rule"),      QStringLiteral("stroke"),
                                QStringLiteral("stroke-width"),   QStringLiteral("stroke-opacity"),
                                QStringLiteral("stroke-linecap"), QStringLiteral("stroke-linejoin"),
                                QStringLiteral("font-family"),    QStringLiteral("font-size"),
                                QStringLiteral("font-weight"),    QStringLiteral("text-anchor"),
                                QStringLiteral("color")};

bool isSkipped(const QString& tag) {
    static const QStringList skipped = {"defs", "linearGradient", "radialGradient", "title",
                                        "desc", "metadata",       "style"};
    return skipped.contains(tag);
}

// Part names may repeat across an asset (every button has its "bg_mc"), so the
// renderer is queried through unique ids given at load, and the part keeps its name.
const QString kPartName = QStringLiteral("data-part-name");

QString partName(const QDomElement& e) {
    return e.attribute(kPartName);
}
QString uniqueId(const QDomElement& e) {
    return e.attribute(QStringLiteral("id"));
}

bool isTextPart(const QDomElement& e) {
    const QString name = partName(e);
    if (name.isEmpty()) return false;
    return e.hasAttribute(QStringLiteral("data-text")) || name == QLatin1String("field") ||
           name.endsWith(QLatin1String("_txt"));
}

// Searches at every depth and ignores the element's own name; collect() uses it to tell a
// container from a plain drawing.
bool hasNamedDescendant(const QDomElement& e) {
    for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        if (!isSkipped(c.tagName()) && !partName(c).isEmpty()) return true;
        if (hasNamedDescendant(c)) return true;
    }
    return false;
}

// SVG lists the six numbers in the same order as QTransform's m11 to dy: a shift by (10, 5) gives
// matrix(1 0 0 1 10 5).
QString matrix(const QTransform& t) {
    return QStringLiteral("matrix(%1 %2 %3 %4 %5 %6)")
        .arg(t.m11())
        .arg(t.m12())
        .arg(t.m21())
        .arg(t.m22())
        .arg(t.dx())
        .arg(t.dy());
}

QString serialize(const QDomElement& e) {
    QString s;
    QTextStream ts(&s);
    e.save(ts, 0);
    return s;
}

// What the element inherits from its groups, since its copy leaves them behind.
QString wrapperAttributes(const QDomElement& e) {
    QHash<QString, QString> attrs;
    QString style;
    double opacity = 1.0;
    std::vector<QDomElement> chain;
    for (QDomNode p = e.parentNode(); p.isElement(); p = p.parentNode())
        chain.push_back(p.toElement());
    // The chain was gathered from the nearest parent outwards, so it is walked backwards: an inner
    // group's fill then overwrites an outer one's. Styles are joined in the same order, and in CSS
    // the later declaration of a property wins.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        for (const QString& a : kInherited)
            if (it->hasAttribute(a)) attrs[a] = it->attribute(a);
        if (it->hasAttribute(QStringLiteral("style")))
            style += it->attribute(QStringLiteral("style")) + QLatin1Char(';');
        // Nested opacities multiply: two groups at 0.5 leave the copy at 0.25.
        if (it->tagName() != QLatin1String("svg") && it->hasAttribute(QStringLiteral("opacity")))
            opacity *= it->attribute(QStringLiteral("opacity")).toDouble();
    }
    QString out;
    // Values are escaped because a quote inside one, as in a font family, would end the attribute
    // early.
    for (auto it = attrs.cbegin(); it != attrs.cend(); ++it)
        out += QStringLiteral(" %1=\"%2\"").arg(it.key(), it.value().toHtmlEscaped());
    if (!style.isEmpty()) out += QStringLiteral(" style=\"%1\"").arg(style.toHtmlEscaped());
    if (opacity != 1.0) out += QStringLiteral(" opacity=\"%1\"").arg(opacity);
    return out;
}

// Cuts one document into Nodes. The full renderer is held by reference and must outlive the
// parser; the finished pictures do not need it, as each has a renderer of its own.
class Parser {
public:
    Parser(QSvgRenderer& full, QString defs, QString source, std::weak_ptr<ArtImageCache> images)
        : full_(full),
          defs_(std::move(defs)),
          source_(std::move(source)),
          images_(std::move(images)) {}

    // Fills `node` from the children of `parent`. `origin` is the node's origin in document
    // coordinates, and positions are stored relative to it. Children without any named part are
    // merged into one picture, the node's base drawing. Two of them covering (10, 10) to (30, 30)
    // and (50, 10) to (60, 20) give a 50 by 20 picture, which lies at (0, 0) when the origin is
    // (10, 10).
    void build(const QDomElement& parent, Node& node, QPointF origin) {
        std::vector<QDomElement> base;
        collect(parent, node, origin, base);
        if (!base.empty()) {
            QRectF bounds;
            QString content;
            for (const QDomElement& e : base) {
                bounds = bounds.united(docBounds(uniqueId(e)));
                content += wrap(e);
            }
            // Without an area the view box would be empty, so the picture stays null and
            // instantiate() sets no base drawing.
            if (bounds.width() > 0 && bounds.height() > 0) {
                node.picture = ArtPicture(mini(content, bounds), images_, source_,
                                          QStringLiteral("base:") + uniqueId(parent));
                node.localBounds = bounds.translated(-origin);
            }
        }
    }

private:
    // Sorts children into text boxes, containers, drawings and base elements. The order of the
    // tests matters: a text part is taken as text even if it has named descendants, which then
    // become no parts. Base elements end up beneath all named children, whatever their place in
    // the document.
    void collect(const QDomElement& parent, Node& node, QPointF origin,
                 std::vector<QDomElement>& base) {
        for (QDomElement c = parent.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
            if (isSkipped(c.tagName())) continue;
            const bool named = !partName(c).isEmpty();
            if (named && isTextPart(c)) {
                node.children.push_back(textNode(c, origin));
            } else if (named && hasNamedDescendant(c)) {
                Node group;
                group.kind = Node::Kind::Group;
                group.name = partName(c);
                const QRectF b = docBounds(uniqueId(c));
                // The group's top left corner becomes the origin for its children. With origin
                // (100, 50), a group at (120, 80) gets position (20, 30), and a child at (130, 90)
                // gets (10, 10) within it.
                group.position = b.topLeft() - origin;
                build(c, group, b.topLeft());
                node.children.push_back(std::move(group));
            } else if (named) {
                node.children.push_back(drawingNode(c, origin));
            } else if (hasNamedDescendant(c)) {
                // An unnamed group around named parts adds no level of its own.
                collect(c, node, origin, base);
            } else {
                base.push_back(c);
            }
        }
    }

    Node drawingNode(const QDomElement& e, QPointF origin) {
        Node n;
        n.kind = Node::Kind::Drawing;
        n.name = partName(e);
        const QRectF b = docBounds(uniqueId(e));
        n.picture =
            ArtPicture(mini(wrap(e), b), images_, source_, QStringLiteral("part:") + uniqueId(e));
        // A centred part has its local zero point in the middle. Bounds from (100, 50) to (140,
        // 70) with origin (0, 0) give position (120, 60) and local bounds from (-20, -10) to (20,
        // 10).
        if (e.attribute(QStringLiteral("data-origin")) == QLatin1String("center")) {
            n.position = b.center() - origin;
            n.localBounds = QRectF(-b.width() / 2, -b.height() / 2, b.width(), b.height());
        } else {
            n.position = b.topLeft() - origin;
            n.localBounds = QRectF(0, 0, b.width(), b.height());
        }
        return n;
    }

    Node textNode(const QDomElement& e, QPointF origin) {
        Node n;
        n.kind = Node::Kind::Text;
        n.name = partName(e);
        QRectF box;
        // A rect only marks out the space and starts with no text; another element gives its drawn
        // bounds as the box and its content as the initial text.
        if (e.tagName() == QLatin1String("rect")) {
            box = QRectF(e.attribute("x").toDouble(), e.attribute("y").toDouble(),
                         e.attribute("width").toDouble(), e.attribute("height").toDouble());
            box = full_.transformForElement(uniqueId(e)).mapRect(box);
        } else {
            box = docBounds(uniqueId(e));
            n.text = e.text().trimmed();
        }
        n.position = box.topLeft() - origin;
        n.localBounds = QRectF(0, 0, box.width(), box.height());
        n.format.size = e.attribute(QStringLiteral("font-size"), QStringLiteral("20")).toDouble();
        n.format.bold = e.attribute(QStringLiteral("font-weight")) == QLatin1String("bold");
        // data-color comes first, then the fill, then black. A rect's fill is passed over because
        // it colours the box, not the letters.
        QString color = e.attribute(QStringLiteral("data-color"));
        if (color.isEmpty() && e.tagName() != QLatin1String("rect"))
            color = e.attribute(QStringLiteral("fill"));
        n.format.color = QColor(color.isEmpty() ? QStringLiteral("#000000") : color);
        const QString anchor = e.attribute(QStringLiteral("text-anchor"));
        n.format.align = anchor == QLatin1String("middle") ? TextFormat::Align::Center
                         : anchor == QLatin1String("end")  ? TextFormat::Align::Right
                                                           : TextFormat::Align::Left;
        // A box wraps its words when it has room for nearly two lines. At size 20 a line counts as
        // 28 and the limit is 50.4, so a height of 50 stays on one line and 60 wraps.
        const double lineHeight = n.format.size * 1.4;
        n.multiline = box.height() > 1.8 * lineHeight;
        return n;
    }

    // boundsOnElement() leaves out the ancestors' transforms and transformForElement() supplies
    // just those, so together they give document coordinates.
    QRectF docBounds(const QString& id) const {
        return full_.transformForElement(id).mapRect(full_.boundsOnElement(id));
    }

    // The copy keeps the element's own transform, so the group around it restores only what the
    // ancestors added. The result lies where it lay in the document.
    QString wrap(const QDomElement& e) const {
        const QString id = uniqueId(e);
        return QStringLiteral("<g transform=\"%1\"%2>%3</g>")
            .arg(matrix(full_.transformForElement(id)), wrapperAttributes(e), serialize(e));
    }

    // The view box is the part's rectangle in document coordinates at the same size, so nothing is
    // scaled. Definitions and content are filled in last, in one arg() call, so that a percent
    // sign followed by a digit in them is not taken for a placeholder.
    std::shared_ptr<QSvgRenderer> mini(const QString& content, const QRectF& box) const {
        const QString svg =
            QStringLiteral(
                "<svg xmlns=\"http://www.w3.org/2000/svg\" "
                "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"%1\" height=\"%2\" "
                "viewBox=\"%3 %4 %1 %2\"><defs>%5</defs>%6</svg>")
                .arg(box.width())
                .arg(box.height())
                .arg(box.left())
                .arg(box.top())
                .arg(defs_, content);
        return std::make_shared<QSvgRenderer>(svg.toUtf8());
    }

    QSvgRenderer& full_;
    QString defs_;
    QString source_;
    std::weak_ptr<ArtImageCache> images_;
};

// Numbers elements in document order from one counter shared by the whole recursion. An element
// that had no id gets one too, but no part name, which is how the parser knows it as unnamed. The
// element passed in is itself left as it is.
void nameEverything(QDomElement e, int& counter) {
    for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        const QString tag = c.tagName();
        // Gradients keep their ids: fills refer to them.
        if (tag != QLatin1String("linearGradient") && tag != QLatin1String("radialGradient") &&
            tag != QLatin1String("stop") && tag != QLatin1String("defs")) {
            if (c.hasAttribute(QStringLiteral("id")))
                c.setAttribute(kPartName, c.attribute(QStringLiteral("id")));
            c.setAttribute(QStringLiteral("id"), QStringLiteral("__a%1").arg(counter++));
        }
        nameEverything(c, counter);
    }
}

// Collects definitions at any depth into one string, including gradients that stand outside a defs
// element. mini() puts the whole string into each picture, whether it uses them or not.
void gatherDefs(const QDomElement& e, QString& out) {
    for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        const QString tag = c.tagName();
        if (tag == QLatin1String("defs")) {
            for (QDomElement d = c.firstChildElement(); !d.isNull(); d = d.nextSiblingElement())
                out += serialize(d);
        } else if (tag == QLatin1String("linearGradient") ||
                   tag == QLatin1String("radialGradient")) {
            out += serialize(c);
        } else {
            gatherDefs(c, out);
        }
    }
}

// `art` owns the objects of every level, while `into` only receives them as children. The walk is
// depth first in document order, and own() keeps the first object of a name, so part() answers the
// earliest one.
void instantiate(const Node& node, ArtGroup& into, Art& art) {
    if (!node.picture.isNull()) into.setBaseDrawing(node.picture, node.localBounds);
    for (const Node& child : node.children) {
        DisplayObject* made = nullptr;
        switch (child.kind) {
            case Node::Kind::Group: {
                auto g = std::make_unique<ArtGroup>();
                // The name must be set before own(), which files the object under it at that
                // moment.
                g->setName(child.name);
                // The group is handed over before its children are made. Art destroys its objects
                // from the last to the first, so children go before their group.
                ArtGroup* raw = art.own(std::move(g));
                instantiate(child, *raw, art);
                made = raw;
                break;
            }
            case Node::Kind::Drawing: {
                auto d = std::make_unique<ArtDrawing>(child.picture, child.localBounds);
                d->setName(child.name);
                made = art.own(std::move(d));
                break;
            }
            case Node::Kind::Text: {
                auto t = std::make_unique<TextField>();
                t->setName(child.name);
                t->setFormat(child.format);
                t->setWidth(child.localBounds.width());
                t->setHeight(child.localBounds.height());
                t->setWordWrap(child.multiline);
                t->setText(child.text);
                made = art.own(std::move(t));
                break;
            }
        }
        made->setPosition(child.position.x(), child.position.y());
        into.addChild(made);
    }
}

}  // namespace

ArtCatalogue::ArtCatalogue() = default;
ArtCatalogue::~ArtCatalogue() = default;

void ArtCatalogue::setDirectory(const QString& directory) {
    directory_ = directory;
    templates_.clear();
    images_->clear();
}

QString ArtCatalogue::pathOf(const QString& asset) const {
    return directory_ + QLatin1Char('/') + asset + QStringLiteral(".svg");
}

// Tells only that the file is there; it may still fail to parse and give an empty Art.
bool ArtCatalogue::exists(const QString& asset) const {
    return QFile::exists(pathOf(asset));
}

std::unique_ptr<Art> ArtCatalogue::create(const QString& asset) {
    auto art = std::make_unique<Art>();
    art->setName(asset);
    instantiate(*load(asset), *art, *art);
    return art;
}

// Never answers null, which create() relies on. After a failure the root is an empty group, and it
// is stored like any other, so a broken file is read and warned about once until setDirectory()
// clears the templates.
std::shared_ptr<const ArtCatalogue::Node> ArtCatalogue::load(const QString& asset) {
    if (auto it = templates_.find(asset); it != templates_.end()) return it.value();
    auto root = std::make_shared<Node>();
    root->name = asset;
    const QString path = pathOf(asset);
    QFile file(path);
    QDomDocument doc;
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcTorvel).noquote() << "art: cannot open" << path;
    } else if (auto parsed = doc.setContent(&file); !parsed) {
        qCWarning(lcTorvel).noquote() << "art: cannot parse" << path;
    } else {
        int counter = 0;
        QDomElement svg = doc.documentElement();
        nameEverything(svg, counter);
        // Built from the renamed document rather than the file, since Parser asks for elements by
        // their new ids.
        QSvgRenderer full(doc.toByteArray());
        if (!full.isValid()) {
            qCWarning(lcTorvel).noquote() << "art: not a drawable SVG" << path;
        } else {
            QString defs;
            gatherDefs(svg, defs);
            Parser(full, defs, path, images_).build(svg, *root, QPointF(0, 0));
        }
    }
    templates_.insert(asset, root);
    return root;
}
