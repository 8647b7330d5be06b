# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the demo game directory with tazek-tool's own creation commands:
#   cmake -DTOOL=tazek-tool -DSOURCE=demo -DWORK=entries -DOUT=demo-dir -P Demo.cmake
# The archives and entries are chosen so that the palette tables find real sources: FONTS holds
# cursor sets whose palettes the graphics use (and a font after them), MAINMENU 1 and BUFFER0 0 carry the palette parts
# of their archives, and BEAMS 0 and CMBTSFX 1 lay a palette part over a FONTS palette.

set(images ${SOURCE}/images)
set(palettes ${SOURCE}/palettes)
file(REMOVE_RECURSE ${WORK} ${OUT})
file(MAKE_DIRECTORY ${WORK} ${OUT})

function(tazek)
  execute_process(COMMAND ${TOOL} ${ARGN} RESULT_VARIABLE status ERROR_VARIABLE message)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "tazek-tool ${ARGN}\n${message}")
  endif()
endfunction()

# A graphic entry WORK/<name>.bin: option words, a palette file, then the pixel input.
function(graphic name options palette)
  tazek(-cg ${options} -p ${palettes}/${palette}.gpl ${ARGN} -o ${WORK}/${name}.bin)
endfunction()

# Packs WORK/<entry>.bin files into OUT/<name>.LBX and clears our tag, so that the archive looks
# as the game shipped it and the window keeps a backup before its first edit.
function(archive name)
  set(entries)
  foreach(entry IN LISTS ARGN)
    list(APPEND entries ${WORK}/${entry}.bin)
  endforeach()
  set(path ${OUT}/${name}.LBX)
  tazek(-cl ${entries} -o ${path})
  list(LENGTH ARGN count)
  math(EXPR tag "12 + 4 * ${count}")
  execute_process(COMMAND dd if=/dev/zero of=${path} bs=1 seek=${tag} count=4 conv=notrunc status=none
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "could not clear the tag of ${path}")
  endif()
endfunction()

set(cursors ${images}/arrow.png ${images}/pointer.png ${images}/crosshair.png ${images}/hourglass.png)
set(fonts)
foreach(k RANGE 10)
  tazek(-cc ${palettes}/fonts${k}.gpl -i ${cursors} -o ${WORK}/fonts${k}.bin)
  list(APPEND fonts fonts${k})
endforeach()
# The game's font entry, built from character sheets of a 5 x 7 alphabet in every style.
tazek(-cf ${SOURCE}/fonts/font.json -o ${WORK}/font.bin)
archive(FONTS ${fonts} font)

graphic(title none menu -i ${images}/title.png)
graphic(buttons "palette[0,256]" menu -i ${images}/buttons.png)
graphic(spinning-star loop menu -s ${images}/star-sheet.png 32 32 8)
archive(MAINMENU title buttons spinning-star)

graphic(landscape "palette[0,160]" buffer -i ${images}/landscape.png)
graphic(lights loop buffer -i ${images}/lights0.png ${images}/lights1.png ${images}/lights2.png ${images}/lights3.png)
graphic(console none buffer -i ${images}/console.png)
archive(BUFFER0 landscape lights console)

graphic(galaxy none fonts1 -i ${images}/galaxy.png)
graphic(ship loop fonts1 -s ${images}/ship-sheet.png 24 24 4)
graphic(star none fonts1 -i ${images}/star.png)
graphic(planet none fonts6 -i ${images}/planet.png)
# Entries 20 to 26 of GAME are drawn with FONTS 6.
set(game galaxy ship)
foreach(k RANGE 2 19)
  list(APPEND game star)
endforeach()
archive(GAME ${game} planet)

graphic(dome none fonts2 -i ${images}/dome.png)
archive(COLONY dome)
graphic(fleet-red none fonts4 -i ${images}/fleet-red.png)
graphic(fleet-blue none fonts4 -i ${images}/fleet-blue.png)
archive(FLTICONS fleet-red fleet-blue)
graphic(blueprint none fonts5 -i ${images}/blueprint.png)
archive(DESIGN blueprint)
graphic(portrait none fonts10 -i ${images}/portrait.png)
archive(RACESEL portrait)

graphic(beam "palette[240,16]" beams -i ${images}/beam.png)
archive(BEAMS beam)
graphic(explosion "clear;palette[224,32]" cmbtsfx -s ${images}/explosion-sheet.png 32 32 6)
graphic(fighter "palette[224,32]" cmbtsfx -i ${images}/fighter.png)
archive(CMBTSFX explosion fighter)
