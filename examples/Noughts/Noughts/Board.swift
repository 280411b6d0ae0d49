import Foundation

struct Board: Equatable {
    typealias Cell = Mark

    static let size = 3
    static let lines: [[Int]] = [
        [0, 1, 2], [3, 4, 5], [6, 7, 8],
        [0, 3, 6], [1, 4, 7], [2, 5, 8],
        [0, 4, 8], [2, 4, 6],
    ]

    private(set) var cells: [Cell] = Array(repeating: .empty, count: 9)

    subscript(row: Int, column: Int) -> Cell {
        get { cells[row * Board.size + column] }
        set { cells[row * Board.size + column] = newValue }
    }

    var freeIndices: [Int] {
        cells.indices.filter { cells[$0] == .empty }
    }

    var isFull: Bool {
        freeIndices.isEmpty
    }

    var winner: Mark? {
        for line in Board.lines {
            let first = cells[line[0]]
            if first != .empty && line.allSatisfy({ cells[$0] == first }) {
                return first
            }
        }
        return nil
    }

    mutating func place(_ mark: Mark, at index: Int?) -> Bool {
        guard let index = index, cells.indices.contains(index), cells[index] == .empty else {
            return false
        }
        cells[index] = mark
        return true
    }
}
