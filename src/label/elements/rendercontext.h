#pragma once
// What an element needs of the program while it draws itself on a printer
// page or the preview picture. The printing road fills one of these per
// drawing and hands it to every element's PrintTo; nothing here is global.

class FieldEngine;

struct ElementRenderContext {
    // 1 while drawing on the printer, 2 while drawing the preview.
    int PrintMode = 1;
    // Fills the field tokens of texts and codes; without one, texts and codes
    // are drawn as they stand.
    FieldEngine* Fields = nullptr;
    // The design surface the element was placed on: the label window's client
    // width and height in screen pixels.
    int ClientWidth = 0;
    int ClientHeight = 0;
    // The resolution of the printer currently selected, in dots per inch,
    // whatever the target canvas is (the preview corrects for it as well).
    int PrinterPixelsPerInchX = 600;
    int PrinterPixelsPerInchY = 600;
};
