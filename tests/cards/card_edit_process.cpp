// The editing process of the durability test: applies the edits one after another through the
// autosaver, as the editor does, and says on stdout which edit it has handed over, so the test
// can kill it at a moment of its choosing.

#include "cards/card_autosaver.h"
#include "edit_states.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: card_edit_process FOLDER EDITS\n");
        return 2;
    }
    velloria::CardAutosaver saver(QString::fromLocal8Bit(argv[1]));
    const int edits = QByteArray(argv[2]).toInt();
    for (int i = 1; i <= edits; ++i) {
        saver.save(velloria::test::editState(i));
        std::printf("%d\n", i);
        std::fflush(stdout);
        // Every fourth edit waits for its write, so that writes and kills meet in every phase.
        if (i % 4 == 0)
            saver.flush();
    }
    return 0;
}
