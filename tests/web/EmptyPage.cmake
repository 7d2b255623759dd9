# The game's page with the empty program in place of the game and its packed files.
file(READ ${IN} page)
string(REPLACE "<script src=\"ilvo-data.js\"></script>\n" "" page "${page}")
string(REPLACE "ilvo.js" "empty_page.js" page "${page}")
file(WRITE ${OUT} "${page}")
