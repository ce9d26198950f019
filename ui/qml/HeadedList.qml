import QtQuick

// A list with a part of its page above its rows, scrolling with them:
// `headerPart`, which sizes itself (usually to the list's width). Qt 6.4
// builds a list's header in a context of its own, which refuses a component
// bound to its file (pragma ComponentBehavior: Bound); the part is built in
// the context it was written in instead, so it binds to its page's ids.
ListView {
    property Component headerPart: null
    header: PartHost {
        part: ListView.view ? (ListView.view as HeadedList).headerPart : null
    }
}
