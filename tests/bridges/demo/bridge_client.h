#pragma once
// Helpers for tests that use the demonstration bridge as a client does:
// through the class registry and IDTUI, reading documents with Qt XML.

#include "bridges/common/svclinicalui.h"

#include <QDomDocument>
#include <QDomElement>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// The names of the child elements of e, in order.
inline QStringList childNames(const QDomElement& e)
{
    QStringList names;
    for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
        names << c.tagName();
    return names;
}

// Parses a document the bridge returned; fails the test when it is no XML.
inline QDomDocument parseDocument(const QString& text)
{
    QDomDocument doc;
    const auto result = doc.setContent(text);
    EXPECT_TRUE(bool(result)) << "not XML: " << qPrintable(text);
    return doc;
}

// Children of the element's every child of the given name, as lists of texts.
inline QList<QStringList> recordTexts(const QDomElement& parent, const QString& name)
{
    QList<QStringList> rows;
    for (QDomElement r = parent.firstChildElement(name); !r.isNull(); r = r.nextSiblingElement(name)) {
        QStringList row;
        for (QDomElement c = r.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
            row << c.text();
        rows << row;
    }
    return rows;
}
