package android.view;

public class View {
    public interface OnTouchListener {
        boolean onTouch(View v, MotionEvent event);
    }
    public View(android.content.Context context) {}
    public void setOnTouchListener(OnTouchListener l) {}
}
