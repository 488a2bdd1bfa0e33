// The tree viewer's exports (a subtree as form-file text, a canvas as 4GL
// code, a style list as kqy text) and the icons of its rows.
#include "view/tools/modeltreeviewer.h"

#include "controller/session/controllerui.h"
#include "exe-monitor/foundation/questionbox.h"
#include "exe-monitor/foundation/utilities.h"
#include "view/fields/ncanvas.h"
#include "view/tree/names.h"
#include "view/tree/nstyle.h"
#include "view/widget/savefilechooser.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QPointer>

// Outside any namespace, as Q_INIT_RESOURCE requires: the icons live in
// this static library.
static void initDebugTreeResources()
{
    // The linker drops the resource initialiser of a static library when nothing refers to it;
    // this call is that reference.
    Q_INIT_RESOURCE(debugtree);
}

namespace {

// The ampersand has to go first. Replaced last, it would also hit the entities just made and turn
// "&lt;" into "&amp;lt;". The result ends in a blank, so that attributes can be joined without a
// separator.
QString xmlQuote(QString const& name, QString const& value)
{
    QString escaped = ControllerUI::prepareString(value);
    escaped.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    escaped.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    escaped.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return name + QLatin1String(" = \"") + escaped + QLatin1String("\" ");
}

QString attributesText(Node const* node)
{
    // A password the runtime sent is not written to a file in the clear.
    bool const hidden = ModelTreeViewer::hidesValue(node);
    QString text;
    for (int i = 0; i < node->getAttributesCount(); ++i) {
        char const* const name = node->getAttributeName(i);
        // Names with a leading underscore and attributes the node does not hold are left out, so
        // the text carries just what was set on the node.
        if (name[0] == '_' || !node->containsAttribute(name))
            continue;
        bool const secret = hidden && name == NAttr::Value;
        text += xmlQuote(QString::fromLatin1(name), secret ? ModelTreeViewer::HiddenValue : node->getAttribute(name));
    }
    // Attributes outside the declared set are kept apart by the node and follow the declared ones.
    for (int i = 0; i < node->getUnknownAttributesCount(); ++i)
        text += xmlQuote(node->getUnknownAttributeName(i), node->getUnknownAttribute(i));
    return text;
}

void writeLine(QFile& file, QString const& line)
{
    file.write(line.toLatin1());
}

// The icon resource of a tag: the tags that have an icon of their own name
// and those that share one.
QHash<char const*, char const*> const& iconNames()
{
    // Built once, on the first call. The keys are hashed and compared by address, not by their
    // characters, so a lookup succeeds only with the very tag constant that was inserted, never
    // with an equal string from elsewhere.
    static QHash<char const*, char const*> const names = [] {
        QHash<char const*, char const*> map;
        using namespace NName;
        for (char const* own :
             {NodeAction, NodeActionDefault, NodeLocalAction, NodeMenuAction, NodeButton, NodeCanvas, NodeEdit,
              NodeGrid, NodeGroup, NodeVBox, NodeHBox, NodeTable, NodeMatrix, NodeComboBox, NodeRadioGroup,
              NodeCheckBox, NodeLabel, NodeButtonEdit, NodeDateEdit, NodeWindow, NodeForm, NodeDialog, NodeValue,
              NodeStyle, NodeScrollGrid, NodeSlider, NodeSpinEdit, NodeProgressBar, NodeTextEdit, NodeTimeEdit,
              NodeImage, NodeFolder, NodePage, NodeToolBar, NodeToolBarItem, NodeToolBarSeparator, NodeMenu})
            map.insert(own, own);
        map.insert(NodeIdleAction, "IDLEAction");
        map.insert(NodeRipBUTTON, "Button");
        map.insert(NodeRipCOMBO, "ComboBox");
        map.insert(NodeRipRADIO, "RadioGroup");
        map.insert(NodeRipCHECK, "CheckBox");
        map.insert(NodeRipLABEL, "Label");
        map.insert(NodeStyleAttribute, "Style");
        map.insert(NodeSpacerItem, "Spacer");
        map.insert(NodeTopMenu, "Menu");
        map.insert(NodeStartMenu, "Menu");
        map.insert(NodeTopMenuCommand, "MenuCommand");
        map.insert(NodeStartMenuCommand, "MenuCommand");
        map.insert(NodeTopMenuGroup, "MenuGroup");
        map.insert(NodeStartMenuGroup, "MenuGroup");
        map.insert(NodeTopMenuSeparator, "MenuSeparator");
        map.insert(NodeStartMenuSeparator, "MenuSeparator");
        return map;
    }();
    return names;
}

bool isFieldHolder(Node const* node)
{
    return node && (node->getTag() == NName::NodeFormField || node->getTag() == NName::NodeTableColumn);
}

// Works down from a field or table column to its first child, the decoration, and names the icon
// after that child's tag. A holder without children counts as a plain edit.
QString iconName(Node const* node)
{
    if (isFieldHolder(node)) {
        // A field shows as its decoration.
        Shared<Node> const decoration = node->getChildren().value(0);
        return decoration ? iconName(decoration.node()) : QStringLiteral("Edit");
    }
    // A tag without an entry yields null and falls through to the defaults.
    if (char const* const name = iconNames().value(node->getTag()))
        return QString::fromLatin1(name);
    // An unlisted decoration inside a field or column still shows as an edit, which matches what
    // its holder shows; other unlisted tags get the neutral cube.
    return QString::fromLatin1(isFieldHolder(node->getParent().node()) ? "Edit" : "BlueCube");
}

} // namespace

// Writes the subtree depth first, two more blanks of indent per level. A node without children
// closes itself on one line; one with a child gives its opening line at indent 0, the child at
// indent 2 and the closing line at indent 0 again. The file must already be open for writing.
void doWriteTreeNode(QFile& file, Shared<Node> const& node, int indent)
{
    QString const padding(indent, QLatin1Char(' '));
    QString const tag = QString::fromLatin1(node->getTag());
    QString const start = QStringLiteral("%1<%2 ").arg(padding, tag) + attributesText(node.node());
    if (node->getChildren().isEmpty()) {
        writeLine(file, start + QLatin1String("/>\n"));
        return;
    }
    writeLine(file, start + QLatin1String(">\n"));
    for (Shared<Node> const& child : node->getChildren())
        doWriteTreeNode(file, child, indent + 2);
    writeLine(file, QStringLiteral("%1</%2>\n").arg(padding, tag));
}

// Children that are not styles are passed over, so a list without styles gives just the opening
// and closing lines.
QString styleListText(Shared<Node> const& styleList)
{
    QString text = QStringLiteral("<StyleList>\n");
    for (Shared<Node> const& child : styleList->getChildren()) {
        if (auto const* style = dynamic_cast<NStyle const*>(child.node()))
            text += QLatin1String("    ") + style->tokqy() + QLatin1Char('\n');
    }
    return text + QLatin1String("</StyleList>\n");
}

QIcon const& ModelTreeViewer::getClassIcon(Shared<Node> const& node)
{
    // Icons are cached by name, not by node, so the SVG is loaded once however many rows share it.
    // The cache lives as long as the program.
    static QHash<QString, QIcon> icons;
    // The comma expression gives the void call a value, so that a static initialiser can run it
    // once, before the first icon path is opened.
    static bool const loaded = (initDebugTreeResources(), true);
    Q_UNUSED(loaded);
    QString const name = iconName(node.node());
    auto it = icons.find(name);
    if (it == icons.end())
        it = icons.insert(name, QIcon(QPixmap(QStringLiteral(":/ZEL/debugTree/%1.svg").arg(name))));
    return it.value();
}

void ModelTreeViewer::createkqm()
{
    // The node is fixed here: a change of the current row while the dialogs are open does not
    // alter what is written.
    Shared<Node> const node = currentNode();
    if (!node)
        return;
    // Both dialogs below run their own event loop, in which the viewer can be deleted. The guarded
    // pointer is tested after each one, before anything of this object is used again.
    QPointer<ModelTreeViewer> const self(this);
    // The overwrite question is ours, asked once.
    QString const fileName = chooseFileToSave(this, tr("Tree Debug File"), QString(), tr("XML Files (*.kqm *.xml)"),
                                              QFileDialog::DontConfirmOverwrite);
    if (!self || fileName.isEmpty())
        return;
    if (QFileInfo::exists(fileName)) {
        QuestionBox::Question question;
        question.title = Utilities::getFE_NAME();
        question.text = fileName + tr(" already exists, overwrite ?");
        question.icon = QMessageBox::Warning;
        question.buttons = QMessageBox::Yes | QMessageBox::No;
        question.defaultButton = QMessageBox::Yes;
        question.parent = this;
        // An answer other than Yes, such as closing the question, leaves the existing file
        // untouched, because it is truncated only when opened below.
        if (QuestionBox::askAndWait(question) != QMessageBox::Yes || !self)
            return;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    doWriteTreeNode(file, node, 0);
}

void ModelTreeViewer::exportCanvas()
{
    Shared<Node> const node = currentNode();
    // The tag is checked before the cast; a current row that is no canvas leaves the clipboard as
    // it was.
    auto const* canvas = node && node->getTag() == NName::NodeCanvas ? dynamic_cast<NCanvas const*>(node.node()) : nullptr;
    if (canvas)
        QApplication::clipboard()->setText(canvas->create4GL());
}

void ModelTreeViewer::styleExport()
{
    Shared<Node> const node = currentNode();
    // Copies only from a style list node itself, not from a single style selected within it.
    if (node && node->getTag() == NName::NodeStyleList)
        QApplication::clipboard()->setText(styleListText(node));
}
