#ifndef ZEL_TEXTEDITHOST_H
#define ZEL_TEXTEDITHOST_H

#include "view/widget/fieldhost.h"

#include <QString>

// What the text edit widget asks of its TextEdit adapter beyond FieldHost:
// the decoration's length limit and stretch, the field's text format, the
// focus request at a clicked position, its minimum sizes and a cell's
// container. The TextEdit
// adapter implements it; the widget tests use a fake.
class TextEditHost {
public:
    virtual FieldHost* fieldHost() = 0;
    // The decoration's "maxLength"; 0 or less is no limit.
    virtual int maxLength() const = 0;
    // The decoration's "stretch" ("none", "x", "y", "both").
    virtual QString stretch() const = 0;
    // The field's style "textFormat" is "html": the value is the document's
    // HTML.
    virtual bool isHtmlMode() const = 0;
    // Asks the runtime for the focus at a position of the document's plain
    // text; the adapter turns it into the runtime's position (in the HTML
    // of a rich field, 0 when the field ignores cursors).
    virtual void requestFocusAt(int plainPosition) = 0;
    // The window watches the first change of its fields ("dialogtouched"):
    // a key that changed the text then touches the field.
    virtual bool watchesTouch() const = 0;
    // The smallest size along a stretched direction.
    virtual int minimumPixelWidth() const = 0;
    virtual int minimumPixelHeight() const = 0;
    // The screen array of a cell, which watches the text area's events (a
    // double click, the wheel) as its own; null elsewhere.
    virtual QObject* cellContainer() = 0;

protected:
    ~TextEditHost() = default;
};

// The text edit's link to its adapter, null once the adapter is gone.
class TextEditHostPointer {
public:
    explicit TextEditHostPointer(TextEditHost* host = nullptr)
        : m_host(host), m_guard(host ? host->fieldHost() : nullptr)
    {
    }
    TextEditHost* get() const { return m_guard ? m_host : nullptr; }
    TextEditHost* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    // The FieldHost side, null once the adapter is gone.
    FieldHost* field() const { return m_guard.get(); }

private:
    TextEditHost* m_host;
    FieldHostPointer m_guard;
};

#endif
