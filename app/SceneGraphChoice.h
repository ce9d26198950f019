#pragma once

#include <QString>

// Which Qt Quick renderer the app asks for. Without a GPU render node OpenGL
// would run on Mesa's software rasteriser, which costs about 70 MiB and a
// slower first frame for nothing: Qt Quick's own software renderer draws the
// same screens. With a GPU the default stays. A renderer the user names
// always wins: QT_QUICK_BACKEND, or QSG_RHI_BACKEND on its own (which asks
// for an accelerated API such as Vulkan or OpenGL).
class SceneGraphChoice
{
public:
    enum class Renderer { Default, Software };

    // The choice for a machine; `userSetBackend` is userChoseRenderer().
    static Renderer choose(bool userSetBackend, bool hasRenderNode);
    // Whether the user named a renderer: QT_QUICK_BACKEND or QSG_RHI_BACKEND
    // holds a value (arguments are these variables' values).
    static bool userChoseRenderer(const QString &quickBackend, const QString &rhiBackend);
    // Whether `driDir` holds a render node (renderD128, ...).
    static bool hasRenderNode(const QString &driDir = QStringLiteral("/dev/dri"));
    // Applies the choice for this machine; call before the first window.
    static Renderer apply();
    // "software" or "default", for reports.
    static QString name(Renderer renderer);
};
