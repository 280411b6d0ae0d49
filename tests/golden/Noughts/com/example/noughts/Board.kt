// Automatisch aus Noughts/Board.swift erzeugt von tovrane.
@file:Suppress("UNUSED_VARIABLE", "UNUSED_PARAMETER", "UNREACHABLE_CODE", "NAME_SHADOWING", "UNCHECKED_CAST", "RedundantExplicitType", "FunctionName", "LocalVariableName", "PropertyName", "ClassName", "EnumEntryName", "unused", "UNUSED_EXPRESSION", "USELESS_CAST", "SENSELESS_COMPARISON", "UNNECESSARY_SAFE_CALL", "UNNECESSARY_NOT_NULL_ASSERTION")

package com.example.noughts

import androidx.compose.runtime.*
import tovrane.runtime.*
data class Board(
    var cells: MutableList<Mark> = Array(repeating = Mark.empty, count = 9)
) : SwiftStruct {
    val freeIndices: MutableList<Int>
        get() = cells.indices.filter_ { (cells[it] == Mark.empty) }
    val isFull: Boolean
        get() = freeIndices.isEmpty
    val winner: Mark?
        get() {
            for (line in Board.lines) {
                val first = cells[line[0]]
                if (((first != Mark.empty) && line.allSatisfy({ (cells[it] == first) }))) {
                    return first
                }
            }
            return null
        }
    operator fun get(row: Int, column: Int): Mark {
        return cells[((row * Board.size) + column)]
    }
    operator fun set(row: Int, column: Int, newValue: Mark) {
        cells[((row * Board.size) + column)] = newValue
    }
    fun place(mark: Mark, at: Int?): Boolean {
        val index = at
        if (!(index != null) || !(cells.indices.contains(index)) || !((cells[index] == Mark.empty))) {
            return false
        }
        cells[index] = mark
        return true
    }
    override fun structCopy(): Board {
        val copy = clone() as Board
        copy.cells = valueCopy(this.cells)
        return copy
    }
    companion object {
        val size: Int = 3
        val lines: MutableList<MutableList<Int>> = mutableListOf<MutableList<Int>>(mutableListOf<Int>(0, 1, 2), mutableListOf<Int>(3, 4, 5), mutableListOf<Int>(6, 7, 8), mutableListOf<Int>(0, 3, 6), mutableListOf<Int>(1, 4, 7), mutableListOf<Int>(2, 5, 8), mutableListOf<Int>(0, 4, 8), mutableListOf<Int>(2, 4, 6))
    }
}

