#pragma once

namespace caromba
{

// While it exists, a QApplication being made gets Qt's own event dispatcher instead of
// its glib one. A saver run wakes once a display period for a frame and little else,
// and each of those loop passes costs less through Qt's dispatcher than through glib's
// sources. Dialogs keep glib, which a desktop theme's native file dialog needs. A choice
// the user made in the environment stands, and none is left there for other programs.
class SaverEventLoop
{
public:
    SaverEventLoop();
    ~SaverEventLoop();
    SaverEventLoop(const SaverEventLoop &) = delete;
    SaverEventLoop &operator=(const SaverEventLoop &) = delete;

private:
    bool chosen_ = false;
};

} // namespace caromba
